// The one place where the toolkit's UTF-8 texts become the UTF-16 that Win32's
// wide functions take, and where the dialogs' UTF-16 comes back.
#pragma once

#include <string>

namespace vcl::win32 {

std::wstring ToWide(const std::string& utf8);
std::string ToUtf8(const std::wstring& wide);

// wchar_t is 16 bits on Windows, so these only change the type.
std::u16string ToU16(const std::wstring& wide);
std::wstring FromU16(const std::u16string& text);

}  // namespace vcl::win32
