/*
 * Checks that a device path yields the USB port name of the device behind it, and an empty string
 * when the path matches no device that is present.
 */
#include <gtest/gtest.h>

#include "hidraw_fixture.h"
#include "platform/device_port.h"

namespace {

using DevicePortTest = test::HidrawTest;

TEST_F(DevicePortTest, EachInterfaceGivesItsUsbDevicesNameAndNothingElseHasAPort)
{
    AddNeldNode();
    AddNode(0x046D, 0xC077, L"Logitech", L"USB Optical Mouse");
    EXPECT_EQ(platform::PortOfDevicePath(PathOf(0)), PortOf(0));
    EXPECT_EQ(platform::PortOfDevicePath(PathOf(1)), PortOf(1));
    const std::string absent = platform::linuxhost::DevicePathOf("hidraw9", 0x0912, 0xA077);
    for (const std::string& path : {absent, std::string(), nodeDirectory + "/hidraw0", std::string("1-1")})
        EXPECT_EQ(platform::PortOfDevicePath(path), "") << path;
    EXPECT_EQ(backend.PortOfDevicePath(nullptr), "");

    // Its node taken by another device, a path has no port any more.
    Unplug(0);
    // The new device takes over the node name hidraw0 but has other ids, so the path built for
    // device 0 must not resolve to it.
    AddNode(0x413C, 0x2107, L"Dell", L"Keyboard", "hidraw0");
    EXPECT_EQ(platform::PortOfDevicePath(PathOf(0)), "");
    EXPECT_EQ(platform::PortOfDevicePath(PathOf(2)), PortOf(2));
}

}  // namespace
