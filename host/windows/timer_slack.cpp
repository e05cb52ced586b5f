// Windows has no timer slack; its sleep tick is the timer resolution scope's job.
#include "host/timing.h"

namespace host {

TightTimerSlackScope::TightTimerSlackScope() = default;
TightTimerSlackScope::~TightTimerSlackScope() = default;

}  // namespace host
