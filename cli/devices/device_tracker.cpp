#include "cli/devices/device_tracker.h"

#include <algorithm>
#include <thread>

#include "host/hotplug_watch.h"
#include "platform/device_port.h"

namespace cli {

std::vector<DeviceChange> DeviceTracker::Look()
{
    std::vector<NeldDevice> now;
    if (NeldHidLibrary* library = channel_.Library(); library != nullptr) {
        for (const std::string& path : library->FilteredPathsUnopened()) {
            NeldDevice device;
            device.path = path;
            device.port = platform::PortOfDevicePath(path);
            now.push_back(device);
        }
    }
    const auto has = [](const std::vector<NeldDevice>& devices, const std::string& path) {
        return std::any_of(devices.begin(), devices.end(), [&](const NeldDevice& d) { return d.path == path; });
    };
    std::vector<DeviceChange> changes;
    for (const NeldDevice& gone : present_)
        if (!has(now, gone.path)) changes.push_back({false, gone});
    for (const NeldDevice& came : now)
        if (!has(present_, came.path)) changes.push_back({true, came});
    present_ = std::move(now);
    return changes;
}

Watching::Watching(platform::DeviceWatch* simulated)
{
    if (simulated != nullptr) {
        watch_ = simulated;
        kind_ = "the simulated world's script";
        return;
    }
    system_ = host::OpenHotplugWatch();
    watch_ = system_.get();
    if (watch_ != nullptr) kind_ = "the system's hotplug events";
}

bool Watching::Wait(std::chrono::milliseconds longest)
{
    const std::chrono::milliseconds wait = std::min(longest, PERIODIC_LOOK);
    if (watch_ != nullptr) return watch_->WaitForChange(wait);
    std::this_thread::sleep_for(wait);
    return false;
}

}  // namespace cli
