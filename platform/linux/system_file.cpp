// File names are bytes here, UTF-8 by convention. The dialog's UTF-16 name is
// converted to UTF-8, and the stray bytes a command-line name carried come
// back as they were.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/files/name_bytes.h"
#include "platform/linux/regular_open.h"
#include "platform/files/system_file.h"

namespace platform {

// Only a regular file is an image. Anything else is refused before it is
// opened, since opening a device can act on it, and the open itself never
// waits: a FIFO without a writer would hold the caller in open().
OpenedFile OpenSystemFile(const std::u16string& fileName)
{
    const std::optional<std::string> narrow = NameBytesFromWide(fileName);
    if (!narrow) return {};
    int error = 0;
    mode_t mode = 0;
    linuxhost::UniqueFd fd = linuxhost::OpenRegularFile(narrow->c_str(), O_RDONLY, error, mode);
    if (!fd.valid()) return OpenedFile::Refused(linuxhost::OpenProblem(error, mode));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return OpenedFile::Refused(linuxhost::ErrnoText(errno));
    UniqueFile stream(::fdopen(fd.get(), "rb"));
    if (stream == nullptr) return OpenedFile::Refused(linuxhost::ErrnoText(errno));
    fd.release();
    return {std::move(stream), static_cast<std::uint64_t>(info.st_size), {}};
}

}  // namespace platform
