// File names are bytes here, UTF-8 by convention: the path holds them as the
// dialog's or the command line's name gave them.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/files/system_file.h"
#include "platform/linux/regular_open.h"

namespace platform {

// Only a regular file opens. Anything else is refused before it is opened,
// since opening a device can act on it, and the open itself never waits: a
// FIFO without a writer would hold the caller in open().
OpenedFile OpenSystemFile(const std::filesystem::path& fileName)
{
    int error = 0;
    mode_t mode = 0;
    linuxhost::UniqueFd fd = linuxhost::OpenRegularFile(fileName.c_str(), O_RDONLY, error, mode);
    if (!fd.valid()) return OpenedFile::Refused(linuxhost::OpenProblem(error, mode), error == ENOENT);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return OpenedFile::Refused(linuxhost::ErrnoText(errno));
    UniqueFile stream(::fdopen(fd.get(), "rb"));
    if (stream == nullptr) return OpenedFile::Refused(linuxhost::ErrnoText(errno));
    fd.release();
    return {std::move(stream), static_cast<std::uint64_t>(info.st_size), false, {}};
}

std::string NotRegularProblem(const std::filesystem::path& fileName)
{
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return linuxhost::KindProblem(info.st_mode);
}

}  // namespace platform
