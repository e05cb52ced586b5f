// How a device is named to a person: the node a Linux user knows it by, the
// interface path elsewhere; and when two paths name the same interface.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

std::string DeviceDisplayName(const std::string& path);

// Windows' device paths are case-insensitive (a user may type one in capitals
// that SetupAPI lists in small letters); Linux's are exact.
inline bool SameDevicePath(const std::string& a, const std::string& b)
{
#if defined(_WIN32)
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
#else
    return a == b;
#endif
}

}  // namespace platform
