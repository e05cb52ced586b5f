// UTF-8 of a wide Windows text, as the command line and paths hand them to
// the rest of the program.
#pragma once

#include <string>

namespace platform::win32 {

std::string Utf8FromWide(const wchar_t* wide);

}  // namespace platform::win32
