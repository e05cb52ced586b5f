// The system's own news of devices coming and going: on Linux the kernel's
// uevents (a netlink socket, as udev itself listens); elsewhere none yet,
// and a watcher looks periodically instead.
#pragma once

#include <memory>

#include "platform/device_watch.h"

namespace host {

// Null where the system offers none, or it cannot be had (no right to the socket).
std::unique_ptr<platform::DeviceWatch> OpenHotplugWatch();

}  // namespace host
