#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "host/files.h"

namespace host {
namespace {

constexpr mode_t kFileMode = 0644;

class AppendFile {
public:
    explicit AppendFile(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode))
    {
    }
    ~AppendFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// O_APPEND puts each write at the end; the lock keeps a reader of a file on a
// filesystem without atomic appends (NFS) from seeing half a line.
class ExclusiveLock {
public:
    explicit ExclusiveLock(int fd) : fd_(fd)
    {
        int result;
        do {
            result = ::flock(fd_, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        held_ = result == 0;
    }
    ~ExclusiveLock()
    {
        if (held_) ::flock(fd_, LOCK_UN);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

}  // namespace

bool AppendWholeLine(const std::filesystem::path& file, const std::string& line)
{
    const AppendFile out(file);
    if (out.Get() < 0) return false;
    const ExclusiveLock lock(out.Get());
    if (!lock.Held()) return false;
    ssize_t written;
    do {
        written = ::write(out.Get(), line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(line.size());
}

}  // namespace host
