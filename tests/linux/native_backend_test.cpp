// The real hidraw backend, over the real kernel interfaces, on a machine without hidraw
// devices (a build machine or container).
#include <gtest/gtest.h>
#include <glob.h>

#include "platform/neld_identity.h"
#include "protocol/Usb_trans.h"

namespace {

bool HidrawNodesExist()
{
    glob_t found{};
    const bool any = glob("/dev/hidraw*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

TEST(NativeBackend, WithoutHidrawNodesTheLibraryWalksNothingAndFailsNothing)
{
    if (HidrawNodesExist()) GTEST_SKIP() << "this machine has hidraw devices";
    NeldHidLibrary library;
    EXPECT_TRUE(library.HidLoaded());
    EXPECT_TRUE(platform::SameGuid(library.HidGuid(), platform::HID_INTERFACE_CLASS));
    EXPECT_EQ(library.Enumerate(), 0);
    EXPECT_TRUE(library.DevicePaths().empty());
    EXPECT_FALSE(library.Select(0));
    DataUSB_t packet{};
    EXPECT_EQ(library.SetFeatureReport(packet), 0);
    EXPECT_TRUE(library.OpenErrors().empty());
}

}  // namespace
