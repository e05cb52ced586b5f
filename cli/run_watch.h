// What one run's reports say about its device: which path took them, and
// whether another process of ours had it reserved or the system refused its
// reservation.
#pragma once

#include <string>

#include "cli/failure_reason.h"
#include "protocol/channel_observer.h"

namespace cli {

class RunWatch final : public ChannelObserver {
public:
    void OnReport(const ChannelReport& event) override
    {
        if (path.empty() && event.outcome == ReportOutcome::Moved) path = event.path;
        if (event.outcome != ReportOutcome::Busy && event.outcome != ReportOutcome::Unreserved) return;
        busy = event.outcome == ReportOutcome::Busy;
        unreserved = !busy;
        holder = event.holder;
        unreservedReason = event.errorText;
        if (path.empty()) path = event.path;
    }

    // Why the run could not have its device, in words; empty when it could.
    std::string ReservationProblem() const
    {
        if (busy) return path + ": " + BusyText(holder);
        return unreserved ? CannotReserveText(path, unreservedReason) : std::string();
    }

    std::string path;
    bool busy = false;
    DWORD holder = 0;
    bool unreserved = false;
    std::string unreservedReason;  // unreserved: the system's reason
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
