// %LOCALAPPDATA%, the computer's DNS host name, GetModuleFileNameW, the long
// form of paths.
#include <windows.h>

#include <cwchar>
#include <vector>

#include "host/files.h"
#include "platform/windows/long_path.h"
#include "platform/windows/utf8_text.h"

namespace host {
namespace {

constexpr DWORD kLongestModulePath = 32768;

}  // namespace

std::filesystem::path NeldStateDirectory()
{
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    // An unset or empty variable gives an empty path; joining it anyway would give the relative
    // path "neld", under whatever the current directory is.
    if (local == nullptr || local[0] == L'\0') return {};
    return std::filesystem::path(local) / L"neld";
}

const char* StateDirectorySources() { return "%LOCALAPPDATA%"; }

std::string HostName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // Going in, the size counts the terminating null as well.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size)) return {};
    return platform::win32::Utf8FromWide(name);
}

std::filesystem::path OwnExecutable()
{
    std::vector<wchar_t> buffer(kLongestModulePath);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), kLongestModulePath);
    // A path that does not fit is cut short and the buffer size returned, so a length equal to it
    // is a failure too.
    if (length == 0 || length >= kLongestModulePath) return {};
    return std::wstring(buffer.data(), length);
}

std::filesystem::path SystemPath(const std::filesystem::path& path)
{
    return platform::win32::SystemPathForm(path.wstring());
}

}  // namespace host
