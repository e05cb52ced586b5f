/*
 * Converts in two calls, the first only measuring the UTF-8 length.
 */
#include "platform/windows/utf8_text.h"

#include <windows.h>

namespace platform::win32 {

std::string Utf8FromWide(const wchar_t* wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminator: 0 is a failure, 1 an empty text.
    if (size <= 1) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    // Drops the terminator the second call wrote.
    utf8.resize(static_cast<std::size_t>(size - 1));
    return utf8;
}

}  // namespace platform::win32
