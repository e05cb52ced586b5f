// Asks the scheduler to wake a sleeping thread as close to its time as it
// can, for the length of a scope: an update's 3774 short sleeps each pay the
// timer slack (50 µs by default on Linux) on top of the protocol's time.
#pragma once

namespace host {

class TightTimerSlackScope {
public:
    TightTimerSlackScope();
    ~TightTimerSlackScope();
    TightTimerSlackScope(const TightTimerSlackScope&) = delete;
    TightTimerSlackScope& operator=(const TightTimerSlackScope&) = delete;

private:
    [[maybe_unused]] long previous_ = -1;  // the slack to put back, where one was set
};

}  // namespace host
