// Asks the system for 1 ms sleep granularity while an update runs, so the
// protocol's 5 ms and 10 ms pauses are not stretched to the default tick.
#pragma once

namespace platform {

// Whether a scope asks for it at all; on unless the `neld` benchmark turns it
// off to measure what the default tick costs.
bool PreciseSleepsWanted();
void SetPreciseSleepsWanted(bool wanted);

class PreciseSleepScope {
public:
    PreciseSleepScope();
    ~PreciseSleepScope();
    PreciseSleepScope(const PreciseSleepScope&) = delete;
    PreciseSleepScope& operator=(const PreciseSleepScope&) = delete;

private:
    [[maybe_unused]] bool raised_ = false;  // used where the resolution can be raised
};

}  // namespace platform
