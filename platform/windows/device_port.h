// The port a HID interface's USB device is plugged into, as SetupAPI and the
// configuration manager report it.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace platform::win32 {

// The location path of the USB device behind the interface at `path`
// ("PCIROOT(0)#PCI(1400)#USBROOT(0)#USB(2)#USB(3)"), or its location
// information ("Port_#0003.Hub_#0002") where it has no path; empty for an
// interface that is not on USB or is not present.
std::string PortOfInterfacePath(LPCSTR path);

}  // namespace platform::win32
