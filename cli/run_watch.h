// What one run's reports say about its device: which path took them, and
// whether another process of ours had it reserved.
#pragma once

#include <string>

#include "protocol/channel_observer.h"

namespace cli {

class RunWatch final : public ChannelObserver {
public:
    void OnReport(const ChannelReport& event) override
    {
        if (path.empty() && event.outcome == ReportOutcome::Moved) path = event.path;
        if (event.outcome != ReportOutcome::Busy) return;
        busy = true;
        holder = event.holder;
        if (path.empty()) path = event.path;
    }

    std::string path;
    bool busy = false;
    DWORD holder = 0;
};

// Watches the channel for the life of a scope.
class ScopedRunWatch {
public:
    ScopedRunWatch() : registration_(watch) {}
    RunWatch watch;

private:
    ScopedChannelObserver registration_;
};

}  // namespace cli
