// File names are bytes here, UTF-8 by convention. The dialog's UTF-16 name is
// converted to UTF-8, and the stray bytes a command-line name carried come
// back as they were.
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/file_name_bytes.h"
#include "platform/linux/unique_fd.h"
#include "platform/system_file.h"

namespace platform {

// Only a regular file is an image. Anything else is refused before it is
// opened, since opening a device can act on it, and the open itself never
// waits: a FIFO without a writer would hold the caller in open().
OpenedFile OpenSystemFile(const std::u16string& fileName)
{
    const std::optional<std::string> narrow = NameBytesFromWide(fileName);
    struct stat info {};
    if (!narrow || ::stat(narrow->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    linuxhost::UniqueFd fd(::open(narrow->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // The name may have been given to another file since the first look.
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return {};
    UniqueFile stream(::fdopen(fd.get(), "rb"));
    if (stream == nullptr) return {};
    fd.release();
    return {std::move(stream), static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace platform
