// neld_reservation_holder PATH READY DONE: another process of ours for the
// reservation tests. It reserves PATH as a run does, sets the named event
// READY, and holds the reservation until the named event DONE is set (or it
// is killed, as a crash would end it).
#include <windows.h>

#include "platform/backend.h"

namespace {

constexpr int kUsage = 64;
constexpr int kNotReserved = 1;
constexpr int kNoEvents = 2;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) return kUsage;
    const HANDLE held = platform::NativeBackend().ReserveDevice(argv[1], nullptr);
    if (held == INVALID_HANDLE_VALUE) return kNotReserved;
    const HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    const HANDLE done = ::OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    if (ready == nullptr || done == nullptr) return kNoEvents;
    ::SetEvent(ready);
    ::WaitForSingleObject(done, INFINITE);
    platform::NativeBackend().ReleaseDevice(held);
    return 0;
}
