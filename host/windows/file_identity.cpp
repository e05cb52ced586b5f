#include "host/files.h"

#include <windows.h>

#include <io.h>

#include "platform/windows/owned_handle.h"

namespace host {

using platform::win32::OwnedHandle;
namespace {
constexpr unsigned kHighShift = 32;

FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& info)
{
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << kHighShift) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(std::FILE* file)
{
    if (file == nullptr) return std::nullopt;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) return std::nullopt;
    return IdentityFrom(info);
}

// No access asked for, so the open reads nothing; backup semantics let a
// folder open too.
std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& name)
{
    const OwnedHandle handle(::CreateFileW(SystemPath(name).c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.Valid() || !::GetFileInformationByHandle(handle.Get(), &info)) return std::nullopt;
    return IdentityFrom(info);
}

}  // namespace host
