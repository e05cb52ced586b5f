// A device's manufacturer and product strings, as sysfs holds them (UTF-8)
// and as HID.DLL hands them out (wide characters in the caller's buffer).
#pragma once

#include <string>

#include "platform/win_types.h"

namespace platform::linuxhost {

// The kernel's UTF-8 in the program's wide characters, converted as hidapi
// converts it (in the current locale), so the identity strings come out as
// they always did; text with no wide form is empty.
std::wstring WideText(const std::string& text);

// `text` in wide characters into `buffer`, cut to fit and always ended by a
// NUL. The length is in bytes, as on Windows; wchar_t is 4 of them here.
// FALSE, with nothing written, for a buffer with no room for a character.
BOOLEAN CopyDeviceString(const std::string& text, PVOID buffer, ULONG bufferLength);

}  // namespace platform::linuxhost
