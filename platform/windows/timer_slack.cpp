// Windows has no timer slack; its sleep tick is the timer resolution scope's job.
#include "platform/timer_slack.h"

namespace platform {

TightTimerSlackScope::TightTimerSlackScope() = default;
TightTimerSlackScope::~TightTimerSlackScope() = default;

}  // namespace platform
