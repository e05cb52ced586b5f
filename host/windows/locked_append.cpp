#include <windows.h>

#include "host/files.h"
#include "platform/files/readable_file.h"
#include "platform/windows/owned_handle.h"
#include "platform/windows/system_message.h"

namespace host {
namespace {

// Appends, reads the last byte, and lets other appenders open the file beside it.
HANDLE OpenForAppending(const std::filesystem::path& file)
{
    return CreateFileW(SystemPath(file).c_str(), FILE_APPEND_DATA | FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string SystemError() { return platform::win32::SystemMessage(GetLastError()); }

// The whole file's range, so every appender waits for the one writing.
class ExclusiveLock {
public:
    explicit ExclusiveLock(HANDLE file) : file_(file)
    {
        // Blocks until the current holder lets go, as LOCKFILE_FAIL_IMMEDIATELY is not given; the
        // zeroed OVERLAPPED starts the range at offset 0.
        held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &overlapped_) != FALSE;
    }
    ~ExclusiveLock()
    {
        if (held_) UnlockFileEx(file_, 0, MAXDWORD, MAXDWORD, &overlapped_);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool Held() const { return held_; }

private:
    HANDLE file_;
    OVERLAPPED overlapped_{};
    bool held_ = false;
};

bool EndsWithNewline(HANDLE file)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart == 0) return true;
    const ULONGLONG last = static_cast<ULONGLONG>(size.QuadPart - 1);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(last);
    at.OffsetHigh = static_cast<DWORD>(last >> 32);
    char byte = '\n';
    DWORD read = 0;
    return !ReadFile(file, &byte, 1, &read, &at) || read != 1 || byte == '\n';
}

}  // namespace

std::string AppendLineLocked(const std::filesystem::path& file, const std::string& line)
{
    if (std::string problem = platform::NotRegularProblem(file); !problem.empty()) return problem;
    const platform::win32::OwnedHandle out(OpenForAppending(file));
    if (!out.Valid()) return SystemError();
    if (GetFileType(out.Get()) != FILE_TYPE_DISK) return "is not a regular file";
    const ExclusiveLock lock(out.Get());
    if (!lock.Held()) return SystemError();
    const std::string whole = EndsWithNewline(out.Get()) ? line : '\n' + line;
    DWORD written = 0;
    if (!WriteFile(out.Get(), whole.data(), static_cast<DWORD>(whole.size()), &written, nullptr)) return SystemError();
    if (written == whole.size()) return {};
    // The rest, so that the system tells why it stopped.
    DWORD rest = 0;
    if (!WriteFile(out.Get(), whole.data() + written, static_cast<DWORD>(whole.size() - written), &rest, nullptr))
        return "the line was written only in part: " + SystemError();
    if (rest == whole.size() - written) return {};
    // A write that takes nothing more without an error leaves no room, as a full disk.
    SetLastError(ERROR_DISK_FULL);
    return "the line was written only in part: " + SystemError();
}

std::string AppendProblem(const std::filesystem::path& file)
{
    if (std::string problem = platform::NotRegularProblem(file); !problem.empty()) return problem;
    const platform::win32::OwnedHandle out(CreateFileW(SystemPath(file).c_str(), FILE_APPEND_DATA,
                                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (out.Valid()) return GetFileType(out.Get()) == FILE_TYPE_DISK ? std::string() : "is not a regular file";
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return {};
    return SystemError();
}

}  // namespace host
