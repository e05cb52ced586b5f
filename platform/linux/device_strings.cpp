#include "platform/linux/device_strings.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform::linuxhost {

std::wstring WideText(const std::string& text)
{
    const std::size_t length = std::mbstowcs(nullptr, text.c_str(), 0);
    if (length == static_cast<std::size_t>(-1)) return {};
    std::vector<wchar_t> wide(length + 1, L'\0');
    std::mbstowcs(wide.data(), text.c_str(), wide.size());
    return std::wstring(wide.data(), length);
}

BOOLEAN CopyDeviceString(const std::string& text, PVOID buffer, ULONG bufferLength)
{
    const std::size_t maxChars = bufferLength / sizeof(wchar_t);
    if (buffer == nullptr || maxChars == 0) return FALSE;
    const std::wstring wide = WideText(text);
    const std::size_t chars = std::min(wide.size(), maxChars - 1);
    auto* const out = static_cast<wchar_t*>(buffer);
    std::copy_n(wide.begin(), chars, out);
    out[chars] = L'\0';
    return TRUE;
}

}  // namespace platform::linuxhost
