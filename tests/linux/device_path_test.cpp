/*
 * Checks the conversion between a hidraw node name with its ids and the Windows-style device path,
 * in both directions. DevicePathOf builds the path and NodeOfDevicePath takes the node name back
 * out. The first test runs both over the same cases, and the second feeds the parser near misses
 * that must give nullopt.
 */
#include <gtest/gtest.h>

#include "platform/linux/device_path.h"

namespace {

using platform::linuxhost::DevicePathOf;
using platform::linuxhost::NodeOfDevicePath;

const std::string kGuid = "{4d1e55b2-f16f-11cf-88cb-001111000030}";

TEST(DevicePath, WindowsFormWithLowerCaseFourDigitIds)
{
    struct Case {
        const char* node;
        std::uint16_t vendorId;
        std::uint16_t productId;
        std::string path;
    };
    // Ids are padded to four digits and written in lower case: 0x0001 becomes 0001 and 0xABCD
    // becomes abcd. A product id of 0 is still a valid path.
    const Case cases[] = {
        {"hidraw3", 0x0912, 0xA077, "\\\\?\\hid#vid_0912&pid_a077#hidraw3#" + kGuid},
        {"hidraw0", 0x0001, 0xABCD, "\\\\?\\hid#vid_0001&pid_abcd#hidraw0#" + kGuid},
        {"hidraw127", 0xFFFF, 0x0000, "\\\\?\\hid#vid_ffff&pid_0000#hidraw127#" + kGuid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DevicePathOf(c.node, c.vendorId, c.productId), c.path);
        EXPECT_EQ(NodeOfDevicePath(c.path), std::optional<std::string>(c.node)) << c.path;
    }
}

TEST(DevicePath, AnythingButABuiltPathNamesNoNode)
{
    const std::string good = "\\\\?\\hid#vid_0912&pid_a077#";
    // The ids must have exactly four lower-case hex digits, and nothing may follow the class.
    // hidraw03 is refused for its leading zero, although hidraw0 is accepted above.
    const std::string hostile[] = {
        "",
        "/dev/hidraw3",
        "hidraw3",
        good + "hidraw3",                                   // no class
        good + "hidraw3#{4d1e55b2-f16f-11cf-88cb-001111000031}",
        good + "hidraw3#" + kGuid + "x",
        good + "hidraw3#" + kGuid + "/",
        "\\\\?\\HID#vid_0912&pid_a077#hidraw3#" + kGuid,
        "\\\\?\\hid#VID_0912&PID_A077#hidraw3#" + kGuid,
        "\\\\?\\hid#vid_0912&pid_A077#hidraw3#" + kGuid,
        "\\\\?\\hid#vid_912&pid_a077#hidraw3#" + kGuid,
        "\\\\?\\hid#vid_0912&pid_a0777#hidraw3#" + kGuid,
        "\\\\?\\hid#vid_09g2&pid_a077#hidraw3#" + kGuid,
        "\\\\?\\hid#vid_0912#pid_a077#hidraw3#" + kGuid,
        good + "#" + kGuid,
        good + "hidraw#" + kGuid,
        good + "hidraw03#" + kGuid,
        good + "hidraw3a#" + kGuid,
        good + "hidraw-1#" + kGuid,
        good + "hidraw1234567890#" + kGuid,
        good + "HIDRAW3#" + kGuid,
        good + "..#" + kGuid,
        good + "../hidraw3#" + kGuid,
        good + "hidraw3/../../etc/shadow#" + kGuid,
        good + "hidraw3#hidraw4#" + kGuid,
        good + "7&1a2b3c4d&0&0000#" + kGuid,
        good + "sda#" + kGuid,
    };
    for (const std::string& path : hostile) EXPECT_EQ(NodeOfDevicePath(path), std::nullopt) << path;
}

}  // namespace
