// A folder is told by its attributes before any open; a pipe, a console or a
// device opens, but is no file on disk and is refused before any read.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "host/files.h"
#include "platform/windows/owned_handle.h"
#include "platform/windows/system_message.h"

namespace host {
namespace win32 = platform::win32;
namespace {

constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::string SystemError(DWORD error) { return win32::SystemMessage(error); }

bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

// Names a problem only for a folder. When the attributes cannot be read, as for a missing file,
// the result is empty too, and the open that follows finds the reason.
std::string NotRegularProblem(const std::filesystem::path& file)
{
    const DWORD attributes = GetFileAttributesW(SystemPath(file).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "is a folder" : std::string();
}

// On success `problem` is empty and `stream` is set; on failure `problem` says why. `missing` is
// assigned only when CreateFileW fails, so a caller can tell an absent file from one that is
// refused.
ReadableFile OpenRegularFileForReading(const std::filesystem::path& file)
{
    ReadableFile opened;
    // Comes first because CreateFileW, called without backup semantics, would refuse a folder with
    // a mere access error.
    opened.problem = NotRegularProblem(file);
    if (!opened.problem.empty()) return opened;
    win32::OwnedHandle handle(
        CreateFileW(SystemPath(file).c_str(), GENERIC_READ, kShareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.Valid()) {
        // Read before any other call can replace it; both fields below are made from this one
        // code.
        const DWORD error = GetLastError();
        opened.missing = Missing(error);
        opened.problem = SystemError(error);
        return opened;
    }
    if (GetFileType(handle.Get()) != FILE_TYPE_DISK) {
        opened.problem = "is not a regular file";
        return opened;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        opened.problem = "cannot be opened";
        return opened;
    }
    // The descriptor owns the handle from here on; if the wrapper kept it too, it would be closed
    // twice.
    handle.Release();
    opened.stream.reset(_fdopen(fd, "rb"));
    if (opened.stream == nullptr) {
        // No stream took the descriptor over, so it is closed here, and the system handle with it.
        _close(fd);
        opened.problem = "cannot be opened";
    }
    return opened;
}

}  // namespace host
