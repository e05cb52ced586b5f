// Windows sleeps in whole scheduler ticks, 15.6 ms by default, which would
// stretch every 5 ms step pause and 10 ms poll of an update. One period of
// 1 ms is asked for while the scope lives and handed back after.
#include "platform/timer_resolution.h"

#include "platform/win_types.h"

#include <mmsystem.h>

namespace platform {
namespace {
constexpr UINT kPeriodMs = 1;
}

PreciseSleepScope::PreciseSleepScope()
    : raised_(PreciseSleepsWanted() && timeBeginPeriod(kPeriodMs) == TIMERR_NOERROR)
{
}

PreciseSleepScope::~PreciseSleepScope()
{
    if (raised_) timeEndPeriod(kPeriodMs);
}

}  // namespace platform
