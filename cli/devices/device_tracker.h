// Watching NELD devices come and go: each look lists the interfaces that
// pass the path filter, opening none of them (another process may be
// updating one), and tells what was plugged and unplugged since the last.
// Between looks the station waits on a device watch: the scripted world's,
// the system's hotplug events, or nothing, and a look every 250 ms is the
// fallback that holds for all of them.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "cli/devices/neld_devices.h"
#include "platform/device_watch.h"

namespace cli {

inline constexpr std::chrono::milliseconds PERIODIC_LOOK{250};

struct DeviceChange {
    bool plugged = true;  // false: unplugged
    NeldDevice device;    // its path and port
};

class DeviceTracker {
public:
    explicit DeviceTracker(Channel& channel) : channel_(channel) {}
    // What changed since the previous look; the first look tells every device as plugged.
    std::vector<DeviceChange> Look();
    const std::vector<NeldDevice>& Present() const { return present_; }

private:
    Channel& channel_;
    std::vector<NeldDevice> present_;
};

// The watch to wait on between looks: `simulated` where the world is one
// that plays a script, else the system's hotplug events, else none.
class Watching {
public:
    explicit Watching(platform::DeviceWatch* simulated);
    // Returns after `longest` at most, and never later than the periodic
    // look; true when the watch told of a change.
    bool Wait(std::chrono::milliseconds longest);
    const char* Kind() const { return kind_; }

private:
    std::unique_ptr<platform::DeviceWatch> system_;
    platform::DeviceWatch* watch_ = nullptr;
    const char* kind_ = "a look every 250 ms";
};

}  // namespace cli
