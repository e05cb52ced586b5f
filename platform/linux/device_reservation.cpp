#include "platform/linux/device_reservation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "platform/linux/last_error.h"

namespace platform::linuxhost {
namespace {

// The kernel tells no owner process of an open-file-description lock, so the
// lock's length carries it: every reservation starts at byte 0, where any
// two of them meet, and is one byte longer than its holder's process ID.
constexpr off_t kReservedStart = 0;
constexpr off_t kFirstByteOnly = 1;

std::map<HANDLE, std::unique_ptr<UniqueFd>>& Reservations()
{
    static std::map<HANDLE, std::unique_ptr<UniqueFd>> reservations;
    return reservations;
}

struct flock WriteLock(off_t length)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kReservedStart;
    lock.l_len = length;
    return lock;
}

int LockNode(int fd)
{
    struct flock lock = WriteLock(kFirstByteOnly + ::getpid());
    int result;
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    return result;
}

// 0 when the holder cannot be told (it let go in between, or its lock is no
// reservation of ours).
DWORD HolderOf(int fd)
{
    struct flock lock = WriteLock(kFirstByteOnly);
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return 0;
    // A process-owned lock of another program's names its owner itself.
    if (lock.l_pid > 0) return static_cast<DWORD>(lock.l_pid);
    if (lock.l_start != kReservedStart || lock.l_len <= kFirstByteOnly) return 0;
    return static_cast<DWORD>(lock.l_len - kFirstByteOnly);
}

}  // namespace

HANDLE ReserveNode(UniqueFd node, DWORD* holder)
{
    if (holder != nullptr) *holder = 0;
    if (!node.valid()) return INVALID_HANDLE_VALUE;
    if (LockNode(node.get()) != 0) {
        const int reason = errno;
        if (reason != EAGAIN && reason != EACCES) {
            SetLastErrno(reason);
            return INVALID_HANDLE_VALUE;
        }
        if (holder != nullptr) *holder = HolderOf(node.get());
        SetLastError(ERROR_BUSY);
        return INVALID_HANDLE_VALUE;
    }
    auto reservation = std::make_unique<UniqueFd>(std::move(node));
    const HANDLE id = reservation.get();
    Reservations().emplace(id, std::move(reservation));
    return id;
}

BOOL ReleaseNodeReservation(HANDLE reservation) { return Reservations().erase(reservation) == 1 ? TRUE : FALSE; }

}  // namespace platform::linuxhost
