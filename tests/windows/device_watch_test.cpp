// The system's device notifications: the watch starts (a message-only window
// of its own, registered for the HID interface class), stops cleanly, again
// and twice at once, and with it in place the look still finds a device.
// Wine may deliver no notification: the look is what finds it here.
#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>

#include <chrono>
#include <memory>

#include "cli/devices/device_tracker.h"
#include "host/hotplug_watch.h"
#include "world_fixture.h"

namespace {

constexpr std::chrono::milliseconds kNoWait{0};

TEST(Win32DeviceWatch, StartsAndStopsCleanlyOneAfterAnotherAndTwoAtOnce)
{
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<platform::DeviceWatch> first = host::OpenHotplugWatch();
        std::unique_ptr<platform::DeviceWatch> second = host::OpenHotplugWatch();
        ASSERT_NE(first, nullptr) << "round " << round;
        ASSERT_NE(second, nullptr) << "round " << round;
        // A device may come meanwhile; either way it returns at once.
        first->WaitForChange(kNoWait);
        second->WaitForChange(kNoWait);
    }
}

// What the system sends the window: a device arriving or gone wakes the
// watcher, any other news of devices does not.
TEST(Win32DeviceWatch, ADeviceArrivingOrGoneWakesTheWatcher)
{
    struct Row {
        WPARAM event;
        bool wakes;
    };
    const Row rows[] = {{DBT_DEVICEARRIVAL, true}, {DBT_DEVICEREMOVECOMPLETE, true}, {DBT_DEVNODES_CHANGED, false}};
    const std::unique_ptr<platform::DeviceWatch> watch = host::OpenHotplugWatch();
    ASSERT_NE(watch, nullptr);
    const HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, host::DEVICE_WATCH_WINDOW_CLASS, nullptr);
    ASSERT_NE(window, nullptr);
    for (const Row& row : rows) {
        watch->WaitForChange(kNoWait);  // whatever came before
        ::SendMessageW(window, WM_DEVICECHANGE, row.event, 0);
        EXPECT_EQ(watch->WaitForChange(kNoWait), row.wakes) << row.event;
    }
}

class Win32DeviceWatchLook : public test::ChannelTest {};

TEST_F(Win32DeviceWatchLook, TheLookStillFindsADeviceBesideTheNotifications)
{
    AddDevice();
    Library();
    cli::Watching watching(nullptr);
    EXPECT_STREQ(watching.Kind(), "the system's hotplug events");
    watching.Wait(kNoWait);
    cli::DeviceTracker tracker(channel);
    const std::vector<cli::DeviceChange> changes = tracker.Look();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].plugged);
    EXPECT_EQ(changes[0].device.path, world.interfaces[0].path);
}

}  // namespace
