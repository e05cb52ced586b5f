// The dialog's wide name is converted to the ANSI code page and opened by that
// name; a name with characters the code page cannot hold is opened by its wide
// form instead, since the narrow one would name another file or none.
#include <windows.h>

#include <string>

#include "platform/system_file.h"

namespace platform {

OpenedFile OpenSystemFile(const std::u16string& fileName)
{
    const auto* wide = reinterpret_cast<const wchar_t*>(fileName.c_str());
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &usedDefault);
    if (size > 0 && !usedDefault) {
        std::string narrow(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, narrow.data(), size, nullptr, &usedDefault);
        if (!usedDefault) return {UniqueFile(std::fopen(narrow.c_str(), "rb")), 0};
    }
    return {UniqueFile(_wfopen(wide, L"rb")), 0};
}

std::u16string FileNameFromArgument(const std::string& argument)
{
    const int size = MultiByteToWideChar(CP_ACP, 0, argument.c_str(), -1, nullptr, 0);
    if (size <= 0) return {};
    std::u16string wide(static_cast<std::size_t>(size), u'\0');
    MultiByteToWideChar(CP_ACP, 0, argument.c_str(), -1, reinterpret_cast<wchar_t*>(wide.data()), size);
    wide.resize(static_cast<std::size_t>(size - 1));
    return wide;
}

}  // namespace platform
