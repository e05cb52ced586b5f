// The HID.DLL entry points of the hidraw backend: plain functions with the
// published signatures, handed out by name.
#pragma once

#include "platform/win_types.h"

namespace platform::linuxhost {

// The entry point of that name, or null when HID.DLL has none of it.
FARPROC HidEntryPoint(const char* name);

}  // namespace platform::linuxhost
