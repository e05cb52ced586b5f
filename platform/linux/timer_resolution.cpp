// Linux sleeps are already precise to well below a millisecond.
#include "platform/timer_resolution.h"

namespace platform {

PreciseSleepScope::PreciseSleepScope() = default;
PreciseSleepScope::~PreciseSleepScope() = default;

}  // namespace platform
