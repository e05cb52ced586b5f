// The HID device interface class: what HidD_GetHidGuid reports and what
// SetupAPI enumerates, and its text as it appears inside device paths.
#pragma once

#include <cstring>

#include "platform/win_types.h"

namespace platform {

// {4D1E55B2-F16F-11CF-88CB-001111000030}
inline constexpr GUID HID_INTERFACE_CLASS = {0x4D1E55B2, 0xF16F, 0x11CF,
                                             {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
inline constexpr const char* HID_INTERFACE_CLASS_TEXT = "{4d1e55b2-f16f-11cf-88cb-001111000030}";

inline bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

}  // namespace platform
