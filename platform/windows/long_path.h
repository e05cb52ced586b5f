// The form of a file name the system's wide calls take whatever its length:
// from MAX_PATH on, a name is only reachable written as \\?\ and absolute.
#pragma once

#include <string>

namespace platform::win32 {

// A short name comes back as it is; a long one as \\?\ (or \\?\UNC\) with
// its full path; one already in the device form as it is.
std::wstring SystemPathForm(const std::wstring& name);

}  // namespace platform::win32
