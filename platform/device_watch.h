// Watching devices come and go: a source that tells when the devices may
// have changed, so a watcher looks then instead of all the time. The system's
// hotplug events are one; the scripted simulated world is another.
#pragma once

#include <chrono>

namespace platform {

class DeviceWatch {
public:
    virtual ~DeviceWatch() = default;
    // Returns after `longest` at most, sooner once something may have
    // changed; true when it returned for that.
    virtual bool WaitForChange(std::chrono::milliseconds longest) = 0;
};

}  // namespace platform
