// A memory file without a name: a child opens it through its inherited
// descriptor, so nothing is left on disk whoever is killed when.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files.h"
#include "platform/linux/unique_fd.h"

namespace host {

struct FileForChildren::Os {
    // Not close-on-exec: the children are to inherit it.
    platform::linuxhost::UniqueFd fd{::memfd_create("neld-image", 0)};
};

namespace {

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = ENOSPC;
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

FileForChildren::FileForChildren(const std::uint8_t* bytes, std::size_t length) : os_(std::make_unique<Os>())
{
    if (!os_->fd.valid() || !WriteAll(os_->fd.get(), bytes, length)) {
        problem_ = std::strerror(errno);
        return;
    }
    name_ = "/proc/self/fd/" + std::to_string(os_->fd.get());
}

FileForChildren::~FileForChildren() = default;

void FileForChildren::ChildrenHaveIt() {}

}  // namespace host
