/*
 * Adds a line to a file that several processes may append to: open, lock the whole range, write
 * once, and report success only if every byte went out. The lock is declared after the handle, so
 * it is released before the handle closes.
 */
#include <windows.h>

#include "host/files.h"
#include "platform/windows/owned_handle.h"

namespace host {
namespace {

// Appends only, and lets other appenders open the file beside it.
HANDLE OpenForAppending(const std::filesystem::path& file)
{
    // With FILE_APPEND_DATA alone each write lands at the end of the file as it is then, so no
    // seek is needed even if the file grew during the wait for the lock.
    return CreateFileW(SystemPath(file).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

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

}  // namespace

bool AppendWholeLine(const std::filesystem::path& file, const std::string& line)
{
    const platform::win32::OwnedHandle out(OpenForAppending(file));
    if (!out.Valid()) return false;
    const ExclusiveLock lock(out.Get());
    if (!lock.Held()) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(out.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return ok && written == line.size();
}

}  // namespace host
