#include "cli/outputs/failure_reason.h"

#include "cli/outputs/counted.h"
#include "cli/shared/exit_codes.h"
#include "host/device_access.h"
#include "platform/backend.h"
#include "platform/device_name.h"
#include "protocol/channel.h"

namespace cli {
namespace {

#if defined(_WIN32)
// Wine gives a hidraw device strings of its own making, so no NELD device
// there ever has the identity the lookup expects.
constexpr const char* kOtherIdentityHint = "; under Wine, use the Linux build";
#else
constexpr const char* kOtherIdentityHint = "";
#endif
constexpr unsigned kMillisecondsPerSecond = 1000;

// What to do about a refused permission, from what this system has in force,
// where there is something to do.
void AddPermissionHint(Messages& messages)
{
#if defined(__linux__)
    messages.push_back(PermissionHint(host::CurrentDeviceAccess()));
#else
    (void)messages;
#endif
}

Messages Followed(std::string first, const Messages& more)
{
    Messages messages{std::move(first)};
    messages.insert(messages.end(), more.begin(), more.end());
    return messages;
}

std::string Where(const std::string& path) { return path.empty() ? "" : platform::DeviceDisplayName(path) + ": "; }

// " after step N of M" for a failure within an update that had confirmed N steps.
std::string AfterStep(unsigned confirmed, unsigned totalSteps)
{
    if (totalSteps == 0 || confirmed == 0) return "";
    return " after step " + std::to_string(confirmed) + " of " + std::to_string(totalSteps);
}

Messages NoDevice(const ChannelReport& event, const std::string& after)
{
    // A lookup for one path looked at no other, so it can say nothing of them.
    if (!event.soughtPath.empty())
        return Followed("no NELD interface found at " + event.soughtPath + after + " (" +
                            Counted(event.walked, "HID interface") + " walked)",
                        ExplainListed(event.listed));
    return Followed("no NELD interface found" + after + " (" + Counted(event.walked, "HID interface") + " walked, " +
                        std::to_string(event.listed.size()) + " with the NELD vendor and product)",
                    ExplainListed(event.listed));
}

std::string Busy(const ChannelReport& event) { return Where(event.path) + BusyText(event.holder); }

// "cannot reserve /dev/hidraw3: REASON", for a reservation the system refused.
std::string Unreserved(const ChannelReport& event)
{
    return "cannot reserve " + platform::DeviceDisplayName(event.path) + ": " + event.errorText;
}

std::string Unplugged(const ChannelReport& event, const std::string& after)
{
    return Where(event.path) + "the device was unplugged" + after;
}

Messages OpenRefused(const ChannelReport& event, const std::string& after)
{
    if (event.error == ERROR_DEVICE_NOT_CONNECTED) return {Unplugged(event, after)};
    Messages messages{Where(event.path) + "cannot open the device" + after + ": " +
                      OpenProblem(event.error, event.errorText)};
    if (event.error == ERROR_ACCESS_DENIED) AddPermissionHint(messages);
    return messages;
}

std::string Refused(const ChannelReport& event, const std::string& after)
{
    // The system's words for a pulled cable ("Broken pipe") say less than this.
    if (event.error == ERROR_DEVICE_NOT_CONNECTED) return Unplugged(event, after);
    const char* failed = event.direction == ReportDirection::Set ? "write failed" : "read failed";
    return Where(event.path) + "the device stopped answering" + after + " (" + failed + ": " + event.errorText + ")";
}

std::string PinnedGone(const ChannelReport& event, const std::string& after)
{
    return Where(event.path) + "the device went away" + after + "; another NELD device is there now and was left alone";
}

}  // namespace

std::string PermissionHint(const host::DeviceAccess& access)
{
    const std::string rule = host::kUdevRuleName;
    const std::string group = host::kDeviceGroup;
    if (!access.ruleInstalled)
        return "install the udev rule " + rule + " of the neld package (see the README) and plug the device in again";
    if (!access.inGroup)
        return "the udev rule " + rule + " is installed: join the " + group + " group (sudo usermod -aG " + group +
               " \"$USER\") and log in again, or use the device from the local seat";
    return "the udev rule " + rule + " is installed and this process is in " + group +
           ": plug the device in again, so that the rule applies to it";
}

std::string BusyText(DWORD holder)
{
    return "busy: being updated by " + (holder != 0 ? "process " + std::to_string(holder) : "another process");
}

int ReservationStatus(int status, const FailureReasons& reasons)
{
    if (reasons.Busy()) return EXIT_BUSY;
    if (reasons.Unreserved()) return EXIT_CANNOT_RESERVE;
    return status;
}

std::string OpenProblem(DWORD error, const std::string& errorText)
{
    switch (error) {
    case ERROR_SHARING_VIOLATION: return "held open by another program";
    case ERROR_ACCESS_DENIED: return "permission denied";
    default: return errorText;
    }
}

Messages ExplainListed(const std::vector<ListedInterface>& listed)
{
    Messages messages;
    bool denied = false;
    for (const ListedInterface& hid : listed) {
        if (hid.openError == ERROR_SUCCESS) {
            // One that opened but names itself otherwise.
            if (!platform::IsNeldDevice(hid.path, hid.identity))
                messages.push_back(Where(hid.path) + "identity \"" + hid.identity + "\" is not \"" + ExpectedIdentity +
                                   "\"" + kOtherIdentityHint);
            continue;
        }
        messages.push_back(Where(hid.path) + "cannot be opened: " +
                           OpenProblem(hid.openError, platform::ErrorText(hid.openError)));
        denied = denied || hid.openError == ERROR_ACCESS_DENIED;
    }
    if (denied) AddPermissionHint(messages);
    return messages;
}

void FailureReasons::OnReport(const ChannelReport& event)
{
    if (event.direction == ReportDirection::Set) ++stepsSent_;
    if (event.outcome == ReportOutcome::Moved) {
        lastPath_ = event.path;
        return;
    }
    failure_ = event;
    noEchoReads_ = 0;
}

void FailureReasons::OnNoEcho(std::uint16_t /*seq*/, unsigned reads)
{
    failure_.reset();
    noEchoReads_ = reads;
}

bool FailureReasons::Busy() const { return failure_ && failure_->outcome == ReportOutcome::Busy; }

bool FailureReasons::Unreserved() const { return failure_ && failure_->outcome == ReportOutcome::Unreserved; }

DWORD FailureReasons::BusyHolder() const { return Busy() ? failure_->holder : 0; }

std::string FailureReasons::DevicePath() const
{
    if (!lastPath_.empty()) return lastPath_;
    return failure_ ? failure_->path : std::string();
}

Messages FailureReasons::Explain(unsigned totalSteps) const
{
    // The failing step was sent (or tried); the ones before it were confirmed.
    const std::string after = AfterStep(stepsSent_ == 0 ? 0 : stepsSent_ - 1, totalSteps);
    if (noEchoReads_ != 0) {
        const unsigned seconds = noEchoReads_ * REPLY_POLL_INTERVAL_MS / kMillisecondsPerSecond;
        return {Where(lastPath_) + "the device stopped answering" + after + " (no echo after " +
                std::to_string(noEchoReads_) + " reads, " + std::to_string(seconds) + " s)"};
    }
    if (!failure_) return {};
    switch (failure_->outcome) {
    case ReportOutcome::NoDevice: return NoDevice(*failure_, after);
    case ReportOutcome::Busy: return {cli::Busy(*failure_)};
    case ReportOutcome::Unreserved: return {cli::Unreserved(*failure_)};
    case ReportOutcome::PinnedGone: return {PinnedGone(*failure_, after)};
    case ReportOutcome::OpenRefused: return OpenRefused(*failure_, after);
    case ReportOutcome::Refused: return {Refused(*failure_, after)};
    case ReportOutcome::Moved: break;
    }
    return {};
}

}  // namespace cli
