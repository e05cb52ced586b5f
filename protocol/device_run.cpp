#include "protocol/device_run.h"

#include "hid/collision_wait.h"
#include "platform/backend.h"

namespace {

struct RunState {
    bool underWay = false;
    std::string pinned;
    HANDLE reservation = INVALID_HANDLE_VALUE;
};

RunState& State()
{
    static RunState state;
    return state;
}

// A look whether a device is reserved (neld list, a wait) holds it for an
// instant, a run for its whole length: a busy answer is tried again as
// briefly as a refused open.
HANDLE Reserve(const std::string& path, DWORD& holder)
{
    return WaitOutCollision(ERROR_BUSY, [&] { return platform::ReserveDevice(path.c_str(), &holder); });
}

}  // namespace

DeviceRun::DeviceRun() : began_(!State().underWay) { State().underWay = true; }

DeviceRun::~DeviceRun()
{
    if (!began_) return;
    RunState& state = State();
    if (state.reservation != INVALID_HANDLE_VALUE) platform::ReleaseDevice(state.reservation);
    state = RunState{};
}

bool RunUnderWay() { return State().underWay; }

const std::string& PinnedPath() { return State().pinned; }

PinResult PinTarget(const std::string& path, DWORD* holder)
{
    RunState& state = State();
    if (!state.underWay) return PinResult::Pinned;
    if (!state.pinned.empty()) return path == state.pinned ? PinResult::Pinned : PinResult::OtherDevice;
    DWORD holderProcess = 0;
    const HANDLE reservation = Reserve(path, holderProcess);
    if (reservation == INVALID_HANDLE_VALUE) {
        // An unreserved run could interleave with another: it does not start.
        if (platform::GetLastError() != ERROR_BUSY) return PinResult::Unreserved;
        if (holder != nullptr) *holder = holderProcess;
        return PinResult::Busy;
    }
    state.reservation = reservation;
    state.pinned = path;
    return PinResult::Pinned;
}
