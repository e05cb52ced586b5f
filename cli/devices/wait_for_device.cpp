/*
 * Repeats a device selection until it gives something other than no match or busy, a stop is
 * requested or the deadline passes; a second poll waits for a path to leave the enumeration. All
 * lookups of one wait share a DeadlineBackend, which tells after each whether it refused an open.
 */
#include "cli/devices/wait_for_device.h"

#include <algorithm>
#include <optional>

#include "cli/devices/wait_deadline.h"
#include "cli/outputs/write_failure.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/stop_request.h"
#include "host/console.h"
#include "platform/backend.h"

namespace cli {
namespace {

bool StillPresent(Channel& channel, const std::string& path)
{
    const std::vector<NeldDevice> present = PresentNeldDevices(channel, false, path);
    return std::any_of(present.begin(), present.end(), [&path](const NeldDevice& d) { return d.path == path; });
}

}  // namespace

SelectionResult WaitForDevice(Channel& channel, const Selection& selection, const WaitPolicy& policy, std::FILE* err)
{
    if (!policy.wait) return SelectDevice(channel, selection);
    // Wall-clock time from here, whatever the lookups cost; a lookup still
    // running at the end is cut short.
    const WaitDeadline deadline(policy.seconds);
    DeadlineBackend bounded(deadline);
    // Why the latest look that the wait's end did not cut short took no device.
    std::optional<std::string> seen;
    const auto look = [&] {
        bounded.LookBegins();
        SelectionResult looked = SelectDevice(channel, selection);
        // A look that was cut short had opens refused, so its message may not describe the
        // devices; the message of the last whole look is kept, and none if there was no whole one.
        if (!bounded.TakeCutShort()) seen = looked.message;
        return looked;
    };
    SelectionResult result = look();
    bool told = false;
    // An ambiguous identifier does not settle by waiting.
    while (result.exit == EXIT_NO_MATCH || result.exit == EXIT_BUSY) {
        // Tested before the deadline, so a stop request wins when both hold.
        if (StopRequested()) {
            result.exit = EXIT_INTERRUPTED;
            result.message = kInterruptedWhileWaiting;
            return result;
        }
        if (deadline.Passed()) {
            result.exit = EXIT_WAIT_TIMEOUT;
            result.message = seen ? "no NELD device came within the wait; last: " + *seen
                                  : std::string("no NELD device came within the wait, which ended before a look at the "
                                                "devices was done");
            return result;
        }
        if (!told) {
            WriteBufferedNotingFailure(err, "neld: waiting for a NELD device\u2026\n");
            std::fflush(err);
            told = true;
        }
        // The last sleep shrinks to the time left, say 100 ms instead of 250, and another look
        // still follows it before the deadline is tested again.
        platform::Sleep(deadline.Capped(DEVICE_POLL_INTERVAL_MS));
        result = look();
    }
    return result;
}

bool WaitUntilGone(Channel& channel, const std::string& path)
{
    // Looks before the first sleep, so a device already gone gives true at once, even with a stop
    // pending.
    while (StillPresent(channel, path)) {
        if (StopRequested()) return false;
        platform::Sleep(DEVICE_POLL_INTERVAL_MS);
    }
    return true;
}

}  // namespace cli
