// Why a command failed, in words, from what the packet channel observed: the
// last report that could not be moved (and what the lookup saw when no device
// was found), or the last reply wait that ran out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/outputs/problem.h"
#include "host/device_access.h"
#include "protocol/channel_observer.h"

namespace cli {

class FailureReasons final : public ChannelObserver {
public:
    void OnReport(const ChannelReport& event) override;
    void OnNoEcho(std::uint16_t seq, unsigned reads) override;

    // Set reports seen: one per step of an update, whether it went out or not.
    unsigned StepsSent() const { return stepsSent_; }
    // The last failure is another process of ours holding the device.
    bool Busy() const;
    // That process, 0 when it cannot be told.
    DWORD BusyHolder() const;
    // The last failure is a reservation the system refused.
    bool Unreserved() const;
    // The run was refused before anything was sent: busy, or unreserved.
    bool RunRefused() const { return Busy() || Unreserved(); }
    // The device the reports reached, or the one that refused them; empty before any.
    std::string DevicePath() const;
    // Messages saying why the last failure happened; none when nothing
    // failed. `totalSteps` is an update's number of steps, 0 for a command
    // that is no update.
    Messages Explain(unsigned totalSteps) const;

private:
    unsigned stepsSent_ = 0;
    std::optional<ChannelReport> failure_;
    std::string lastPath_;  // the device of the latest report that moved
    unsigned noEchoReads_ = 0;  // nonzero: the last failure is a wait that ran out
};

// A message for each listed interface that could not be opened, with the way to
// grant access where permission was refused, and for each that opened with
// another identity; empty when all opened with the expected one.
Messages ExplainListed(const std::vector<ListedInterface>& listed);

// On Linux, what a user whose open was refused can do, from what is in force:
// install the package's udev rule, or join its group (or use the seat), or
// plug the device in again so the rule applies.
std::string PermissionHint(const host::DeviceAccess& access);

// "busy: being updated by process N", for the process of ours that holds a device.
std::string BusyText(DWORD holder);

// A failure's exit status: that of a refused reservation where the channel
// saw one, `status` otherwise.
int ReservationStatus(int status, const FailureReasons& reasons);

// Why an open was refused, in a few words.
std::string OpenProblem(DWORD error, const std::string& errorText);

}  // namespace cli
