/*
 * Converts between UTF-8, UTF-16 and the wide strings that Windows takes.
 */
#include "vcl/win32/win32_text.h"

#include <windows.h>

namespace vcl::win32 {

// ToU16 and FromU16 copy unit by unit, which is right only while both types have the same width.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring ToWide(const std::string& utf8)
{
    // The conversion call treats a length of 0 as an error.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // The first call only counts, the second writes. The size leaves out the terminator, so the
    // count does too.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string ToUtf8(const std::wstring& wide)
{
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::u16string ToU16(const std::wstring& wide) { return std::u16string(wide.begin(), wide.end()); }

std::wstring FromU16(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace vcl::win32
