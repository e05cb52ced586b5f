#include "platform/linux/device_reservation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/linux/last_error.h"
#include "platform/linux/unique_fd.h"

namespace platform::linuxhost {
namespace {

constexpr const char* kLockFilePrefix = "neld-";
constexpr const char* kLockFileSuffix = ".lock";
// Every user's programs must be able to take the same lock.
constexpr mode_t kLockFileMode = 0666;
constexpr std::size_t kHolderTextBytes = 16;

std::map<HANDLE, std::unique_ptr<UniqueFd>>& Reservations()
{
    static std::map<HANDLE, std::unique_ptr<UniqueFd>> reservations;
    return reservations;
}

// Never through a symbolic link: the directory is shared by every user.
UniqueFd OpenLockFile(const std::string& file)
{
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFileMode));
    if (fd.valid()) ::fchmod(fd.get(), kLockFileMode);
    return fd;
}

DWORD ReadHolder(const UniqueFd& fd)
{
    char text[kHolderTextBytes] = {};
    const ssize_t got = ::pread(fd.get(), text, sizeof text - 1, 0);
    return got > 0 ? static_cast<DWORD>(std::strtoul(text, nullptr, 10)) : 0;
}

void WriteHolder(const UniqueFd& fd)
{
    const std::string text = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd.get(), 0) == 0) (void)!::pwrite(fd.get(), text.data(), text.size(), 0);
}

}  // namespace

HANDLE ReserveNode(const std::string& directory, const std::string& node, DWORD* holder)
{
    if (holder != nullptr) *holder = 0;
    UniqueFd fd = OpenLockFile(directory + "/" + kLockFilePrefix + node + kLockFileSuffix);
    int locked = 0;
    // Where no lock file can be made the run goes on unreserved, as before
    // reservations existed, rather than not at all.
    while (fd.valid() && (locked = ::flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int reason = errno;
        if (holder != nullptr) *holder = ReadHolder(fd);
        if (reason == EWOULDBLOCK) {
            SetLastError(ERROR_BUSY);
        } else {
            SetLastErrno(reason);
        }
        return INVALID_HANDLE_VALUE;
    }
    if (fd.valid()) WriteHolder(fd);
    auto reservation = std::make_unique<UniqueFd>(std::move(fd));
    const HANDLE id = reservation.get();
    Reservations().emplace(id, std::move(reservation));
    return id;
}

BOOL ReleaseNodeReservation(HANDLE reservation) { return Reservations().erase(reservation) == 1 ? TRUE : FALSE; }

}  // namespace platform::linuxhost
