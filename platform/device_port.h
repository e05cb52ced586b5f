// Where a device is plugged in, so that a production line can pick a device
// by the socket it sits in, whatever the system numbered it this time.
#pragma once

#include <string>

#include "platform/backend.h"

namespace platform {

// The port of the HID interface at `path`, as the platform names it: on
// Linux the USB device's sysfs name ("1-2.3"), on Windows the location path
// (or else the location information) SetupAPI reports for the device, in the
// simulated world what the interface was given. Empty when the platform
// cannot tell, or no such interface is present.
inline std::string PortOfDevicePath(const std::string& path) { return Current().PortOfDevicePath(path.c_str()); }

}  // namespace platform
