#include "host/files.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/regular_open.h"
#include "platform/linux/unique_fd.h"

namespace host {

using platform::UniqueFile;

namespace {
constexpr mode_t kNewFileMode = 0666;  // less the umask, as fopen makes it
}  // namespace

// Opened without truncating and emptied only once held, so a regular file
// another process is writing keeps every line it wrote.
WrittenFile CreateFileForWriting(const std::filesystem::path& fileName)
{
    // Non-blocking, so a FIFO nobody reads is refused (ENXIO) instead of
    // stopping the run at its first report; writes block again once opened.
    platform::linuxhost::UniqueFd fd(
        ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kNewFileMode));
    if (!fd.valid() || !platform::linuxhost::WaitingAgain(fd.get())) return {};
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return {};
    // A device (/dev/null, /dev/full) has nothing to keep and no length to cut,
    // and many runs may write to it at once.
    if (S_ISREG(status.st_mode)) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return WrittenFile{nullptr, errno == EWOULDBLOCK};
        if (::ftruncate(fd.get(), 0) != 0) return {};
    }
    UniqueFile stream(::fdopen(fd.get(), "w"));
    if (stream) fd.release();
    return WrittenFile{std::move(stream), false};
}

WrittenFile OpenExistingForWriting(const std::filesystem::path& fileName)
{
    platform::linuxhost::UniqueFd fd(::open(fileName.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) return WrittenFile{nullptr, false, errno == ENOENT};
    if (!platform::linuxhost::WaitingAgain(fd.get())) return {};
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return {};
    if (S_ISREG(status.st_mode) && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return WrittenFile{nullptr, errno == EWOULDBLOCK};
    UniqueFile stream(::fdopen(fd.get(), "w"));
    if (stream) fd.release();
    return WrittenFile{std::move(stream), false};
}

bool EmptyHeldFile(std::FILE* file)
{
    struct stat status {};
    const int fd = ::fileno(file);
    if (::fstat(fd, &status) != 0) return false;
    return !S_ISREG(status.st_mode) || ::ftruncate(fd, 0) == 0;
}

bool MayCreateFile(const std::filesystem::path& fileName)
{
    // A name that is a link is made where the link leads.
    std::error_code unreadable;
    const std::filesystem::path folder = FollowedLinks(fileName, unreadable).parent_path();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace host
