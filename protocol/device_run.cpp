#include "hid/collision_wait.h"
#include "platform/backend.h"
#include "protocol/channel.h"

namespace {

// A look whether a device is reserved (neld list, a wait) holds it for an
// instant, a run for its whole length: a busy answer is tried again as
// briefly as a refused open.
HANDLE Reserve(const std::string& path, DWORD& holder)
{
    return WaitOutCollision(ERROR_BUSY, [&] { return platform::ReserveDevice(path.c_str(), &holder); });
}

}  // namespace

bool Channel::BeginRun()
{
    if (run_.underWay) return false;
    run_.underWay = true;
    return true;
}

void Channel::EndRun()
{
    if (run_.reservation != INVALID_HANDLE_VALUE) platform::ReleaseDevice(run_.reservation);
    run_ = Run{};
}

PinResult Channel::PinTarget(const std::string& path, DWORD& holder)
{
    if (!run_.underWay) return PinResult::Pinned;
    if (!run_.pinned.empty()) return path == run_.pinned ? PinResult::Pinned : PinResult::OtherDevice;
    DWORD holderProcess = 0;
    const HANDLE reservation = Reserve(path, holderProcess);
    if (reservation == INVALID_HANDLE_VALUE) {
        // An unreserved run could interleave with another: it does not start.
        if (platform::GetLastError() != ERROR_BUSY) return PinResult::Unreserved;
        holder = holderProcess;
        return PinResult::Busy;
    }
    run_.reservation = reservation;
    run_.pinned = path;
    return PinResult::Pinned;
}
