// The system's own news of devices coming and going: on Linux the kernel's
// uevents (a netlink socket, as udev itself listens), on Windows the device
// notifications of the HID interface class; a watcher also looks
// periodically, for what they miss.
#pragma once

#include <memory>

#include "platform/device_watch.h"

namespace host {

// On Windows, the class of the watch's message-only window.
inline constexpr const wchar_t* DEVICE_WATCH_WINDOW_CLASS = L"neld-device-watch";

// Null where the system offers none, or it cannot be had (no right to the socket).
std::unique_ptr<platform::DeviceWatch> OpenHotplugWatch();

}  // namespace host
