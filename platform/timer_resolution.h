// Asks the system for 1 ms sleep granularity while an update runs, so the
// protocol's 5 ms and 10 ms pauses are not stretched to the default tick.
#pragma once

namespace platform {

class PreciseSleepScope {
public:
    PreciseSleepScope();
    ~PreciseSleepScope();
    PreciseSleepScope(const PreciseSleepScope&) = delete;
    PreciseSleepScope& operator=(const PreciseSleepScope&) = delete;

private:
    bool raised_ = false;
};

}  // namespace platform
