/*
 * Lowers the calling thread's timer slack to 1000 ns and puts the old value back on destruction,
 * so both must run on one thread.
 */
#include <sys/prctl.h>

#include "host/timing.h"

namespace host {
namespace {
constexpr unsigned long kTightSlackNs = 1000;
}

TightTimerSlackScope::TightTimerSlackScope()
{
    const int current = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    if (current > 0 && prctl(PR_SET_TIMERSLACK, kTightSlackNs, 0, 0, 0) == 0) previous_ = current;
}

TightTimerSlackScope::~TightTimerSlackScope()
{
    if (previous_ > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(previous_), 0, 0, 0);
}

}  // namespace host
