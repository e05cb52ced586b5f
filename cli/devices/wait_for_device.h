// Waiting for a device: the enumeration is looked at every
// DEVICE_POLL_INTERVAL_MS until the selection matches a device that is not
// busy, for a bounded time or for ever.
#pragma once

#include <cstdio>
#include <optional>

#include "cli/devices/device_selection.h"

namespace cli {

inline constexpr unsigned DEVICE_POLL_INTERVAL_MS = 250;
inline constexpr char kInterruptedWhileWaiting[] = "interrupted while waiting for a NELD device";

struct WaitPolicy {
    bool wait = false;
    std::optional<double> seconds;  // none: for ever
};

// Without waiting, the selection as it stands. Waiting, says "waiting for a
// NELD device…" once on `err` and gives EXIT_WAIT_TIMEOUT when the time runs
// out, or EXIT_INTERRUPTED on a stop request.
SelectionResult WaitForDevice(Channel& channel, const Selection& selection, const WaitPolicy& policy, std::FILE* err);

// Waits until the device at `path` has left the enumeration; false on a stop request.
bool WaitUntilGone(Channel& channel, const std::string& path);

}  // namespace cli
