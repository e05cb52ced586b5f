#include "vcl/win32/file_dialog.h"

#include <commdlg.h>

#include <vector>

#include "vcl/win32/win32_text.h"

namespace vcl::win32 {
namespace {

// Room for the longest path the wide file functions take.
constexpr DWORD kFileNameCapacity = 32768;
constexpr wchar_t kFilterSeparator = L'|';

// "name|pattern|name|pattern" as the dialog takes it: each part ended by a
// null character, the whole by a second one.
std::wstring FilterOf(const std::string& filter)
{
    std::wstring parts = ToWide(filter);
    for (wchar_t& c : parts)
        if (c == kFilterSeparator) c = L'\0';
    parts.push_back(L'\0');
    parts.push_back(L'\0');
    return parts;
}

}  // namespace

std::optional<std::u16string> ShowOpenDialog(HWND owner, const TOpenDialog& dialog)
{
    const std::wstring filter = FilterOf(dialog.Filter);
    // The name chosen last time is offered again.
    std::vector<wchar_t> fileName(kFileNameCapacity, L'\0');
    const std::wstring previous = FromU16(dialog.FileName);
    if (previous.size() < fileName.size()) previous.copy(fileName.data(), previous.size());

    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = static_cast<DWORD>(dialog.FilterIndex.Get());
    request.lpstrFile = fileName.data();
    request.nMaxFile = kFileNameCapacity;
    // Neither the file nor its folder has to exist: the caller finds out on opening it.
    request.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    if (!GetOpenFileNameW(&request)) return std::nullopt;
    return ToU16(fileName.data());
}

}  // namespace vcl::win32
