// The hidraw requests as the kernel takes them.
#include "platform/linux/hidraw_ioctls.h"

#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <vector>

namespace platform::linuxhost {
namespace {

// The request encodes the length in 14 bits; a longer one would name another request.
constexpr std::size_t kMaxRequestBytes = (std::size_t{1} << 14) - 1;

bool TooLong(std::size_t length)
{
    if (length <= kMaxRequestBytes) return false;
    errno = EINVAL;
    return true;
}

}  // namespace

int HidrawGetFeature(int fd, unsigned char* report, std::size_t length)
{
    if (TooLong(length)) return -1;
    int moved;
    do {
        moved = ::ioctl(fd, HIDIOCGFEATURE(length), report);
    } while (moved < 0 && errno == EINTR);
    return moved;
}

int HidrawSetFeature(int fd, const unsigned char* report, std::size_t length)
{
    if (TooLong(length)) return -1;
    // The request is read-write by its encoding; the kernel gets a copy it may touch.
    std::vector<unsigned char> copy(report, report + length);
    int moved;
    do {
        moved = ::ioctl(fd, HIDIOCSFEATURE(length), copy.data());
    } while (moved < 0 && errno == EINTR);
    return moved;
}

}  // namespace platform::linuxhost
