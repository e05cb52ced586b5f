/*
 * Identifies an open stream's file by volume serial number and file index, so two streams on one
 * file compare equal whatever names opened them.
 */
#include "host/files.h"

#include <windows.h>

#include <io.h>

namespace host {
namespace {
constexpr unsigned kHighShift = 32;
}

std::optional<FileIdentity> IdentityOf(std::FILE* file)
{
    if (file == nullptr) return std::nullopt;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) return std::nullopt;
    // High 1 and low 2 give 0x100000002; the cast comes first because a 32-bit DWORD cannot be
    // shifted by 32.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << kHighShift) | info.nFileIndexLow};
}

}  // namespace host
