// UTF-8 of a wide Windows text, as the command line and paths hand them to
// the rest of the program, and the wide text of UTF-8, as the console takes it.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

std::string Utf8FromWide(const wchar_t* wide);
// A byte that is no UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace platform::win32
