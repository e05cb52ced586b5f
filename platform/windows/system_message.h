// The system's text for a Windows error code, as UTF-8, without its line end
// or closing full stop, so it reads inside a sentence of ours.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

std::string SystemMessage(DWORD code);

}  // namespace platform::win32
