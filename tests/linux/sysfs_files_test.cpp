// Where a sysfs link leads, from its names alone.
#include <gtest/gtest.h>

#include "platform/linux/sysfs_files.h"

namespace {

using platform::linuxhost::LinkTargetPath;

TEST(LinkTargetPathTest, FoldsTheTargetIntoTheLinksDirectory)
{
    struct Case {
        const char* directory;
        const char* target;
        const char* path;
    };
    const Case cases[] = {
        // A class entry and the device link below it, as the kernel writes them.
        {"/sys/class/hidraw", "../../devices/platform/dummy_hcd.0/usb1/1-1/1-1:1.0/0003:0912:A077.0001/hidraw/hidraw0",
         "/sys/devices/platform/dummy_hcd.0/usb1/1-1/1-1:1.0/0003:0912:A077.0001/hidraw/hidraw0"},
        {"/sys/devices/virtual/misc/uhid/0003:1234:0001.0004/hidraw/hidraw3", "../../../0003:1234:0001.0004",
         "/sys/devices/virtual/misc/uhid/0003:1234:0001.0004"},
        {"/tmp/t/sys/class/hidraw/", "./../../devices//a/./b", "/tmp/t/sys/devices/a/b"},
        {"/sys/class", "/sys/devices/x", "/sys/devices/x"},
        {"/sys", "../../../x", "/x"},
        {"/sys", ".", "/sys"},
        {"sys/class/hidraw", "../../../../x", "../x"},
    };
    for (const Case& c : cases) EXPECT_EQ(LinkTargetPath(c.directory, c.target), c.path) << c.directory << " " << c.target;
}

}  // namespace
