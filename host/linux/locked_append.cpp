#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files.h"
#include "platform/linux/regular_open.h"

namespace host {
namespace linuxhost = platform::linuxhost;
namespace {

constexpr mode_t kFileMode = 0644;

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

// Read and write, so the last byte can be looked at.
linuxhost::UniqueFd OpenForAppending(const std::filesystem::path& file, std::string& problem)
{
    int error = 0;
    mode_t mode = 0;
    linuxhost::UniqueFd fd = linuxhost::OpenRegularFile(file.c_str(), O_RDWR | O_APPEND, error, mode);
    if (fd.valid() || error != ENOENT) {
        if (!fd.valid()) problem = linuxhost::OpenProblem(error, mode);
        return fd;
    }
    // Another appender may make it first; that is the file then.
    linuxhost::UniqueFd made(::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kFileMode));
    struct stat info {};
    if (!made.valid()) problem = platform::linuxhost::ErrnoText(errno);
    else if (::fstat(made.get(), &info) != 0 || !S_ISREG(info.st_mode)) problem = linuxhost::KindProblem(info.st_mode);
    if (!problem.empty()) return linuxhost::UniqueFd(-1);
    return made;
}

bool EndsWithNewline(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0) return true;
    char last = '\n';
    return ::pread(fd, &last, 1, info.st_size - 1) != 1 || last == '\n';
}

}  // namespace

std::string AppendLineLocked(const std::filesystem::path& file, const std::string& line)
{
    std::string problem;
    const linuxhost::UniqueFd out = OpenForAppending(file, problem);
    if (!out.valid()) return problem;
    const ExclusiveLock lock(out.get());
    if (!lock.Held()) return platform::linuxhost::ErrnoText(errno);
    const std::string whole = EndsWithNewline(out.get()) ? line : '\n' + line;
    // One write, as a rule; the rest of a short one is tried so that the
    // system tells why it stopped (a full disk, a size limit).
    std::size_t done = 0;
    while (done < whole.size()) {
        const ssize_t written = ::write(out.get(), whole.data() + done, whole.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        const std::string reason = written < 0 ? platform::linuxhost::ErrnoText(errno) : platform::linuxhost::ErrnoText(ENOSPC);
        return done == 0 ? reason : "the line was written only in part: " + reason;
    }
    return {};
}

std::string AppendProblem(const std::filesystem::path& file)
{
    int error = 0;
    mode_t mode = 0;
    const linuxhost::UniqueFd fd = linuxhost::OpenRegularFile(file.c_str(), O_RDWR | O_APPEND, error, mode);
    if (fd.valid()) return {};
    if (error != ENOENT) return linuxhost::OpenProblem(error, mode);
    // A symbolic link that points nowhere yet makes the file where it points.
    std::error_code unread;
    const std::filesystem::path folder = FollowedLinks(file, unread).parent_path();
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0) return {};
    return platform::linuxhost::ErrnoText(errno);
}

}  // namespace host
