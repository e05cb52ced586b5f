// The window converts the dialog's wide name to the ANSI code page and opens
// it by that name. A name with characters the code page cannot hold, or too
// long for the narrow call, is opened by its wide form instead, since the
// narrow one would name another file or none; so is every name the command
// line opens.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/files/system_file.h"
#include "platform/windows/long_path.h"
#include "platform/windows/owned_handle.h"
#include "platform/windows/system_message.h"

namespace platform {
namespace {

// Shared as the C runtime's fopen shares a file it reads.
constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;

constexpr const char* kFolder = "is a folder";

std::optional<std::string> AnsiName(const wchar_t* wide)
{
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, narrow.data(), size, nullptr, &usedDefault);
    if (usedDefault) return std::nullopt;
    return narrow;
}

HANDLE OpenForReading(const std::wstring& wide)
{
    const std::optional<std::string> narrow = NarrowFileNamesWanted() ? AnsiName(wide.c_str()) : std::nullopt;
    if (narrow && narrow->size() < MAX_PATH)
        return ::CreateFileA(narrow->c_str(), GENERIC_READ, kShareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    return ::CreateFileW(win32::SystemPathForm(wide).c_str(), GENERIC_READ, kShareMode, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

// Only a file on disk opens: a folder does not open without backup
// semantics, and a pipe, a console or a device is refused before any read
// could wait on it.
OpenedFile OpenSystemFile(const std::filesystem::path& fileName)
{
    win32::OwnedHandle handle(OpenForReading(fileName.wstring()));
    if (!handle.Valid()) {
        // A folder does not open here, and the system's words for it are "access is denied".
        const DWORD error = ::GetLastError();
        if (std::string folder = NotRegularProblem(fileName); !folder.empty()) return OpenedFile::Refused(folder);
        return OpenedFile::Refused(win32::SystemMessage(error), Missing(error));
    }
    if (::GetFileType(handle.Get()) != FILE_TYPE_DISK) return OpenedFile::Refused("is not a regular file");
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (!::GetFileInformationByHandle(handle.Get(), &info) || !::GetFileSizeEx(handle.Get(), &size))
        return OpenedFile::Refused(win32::SystemMessage(::GetLastError()));
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return OpenedFile::Refused(kFolder);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), _O_RDONLY | _O_BINARY);
    if (fd < 0) return OpenedFile::Refused(std::strerror(errno));
    handle.Release();
    UniqueFile stream(_fdopen(fd, "rb"));
    if (stream == nullptr) {
        const int error = errno;
        _close(fd);
        return OpenedFile::Refused(std::strerror(error));
    }
    return {std::move(stream), static_cast<std::uint64_t>(size.QuadPart), false, {}};
}

// A folder is told by its attributes; a pipe, a console or a device opens,
// and is refused by its type once opened.
std::string NotRegularProblem(const std::filesystem::path& fileName)
{
    const DWORD attributes = ::GetFileAttributesW(win32::SystemPathForm(fileName.wstring()).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kFolder : std::string();
}

}  // namespace platform
