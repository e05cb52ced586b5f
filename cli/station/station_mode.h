// `neld update --each FILE`: wait for a device, update it, print its result,
// and again, until stopped, one device at a time. It follows every port: a
// device updated is passed over while it stays plugged, so a plug on any
// other port is taken meanwhile. Each plug is updated once; a failed update
// does not end the loop.
#pragma once

#include <cstdint>

#include "cli/devices/device_selection.h"
#include "cli/devices/wait_for_device.h"
#include "cli/run/update_command.h"

namespace cli {

struct StationJob {
    Selection selection;
    UpdateJob update;      // its device is filled in for each plug
    std::uint64_t count = 0;  // 0: until stopped; otherwise end once this many devices have a result
    WaitPolicy firstWait;     // how long the first device is waited for; later ones, for ever
};

// EXIT_INTERRUPTED when stopped; once `count` devices have a result, or once the
// output has failed (nobody would see the next device's result), 0 when all
// succeeded, else the latest failure's status.
// Each update's outcome is rendered as it ends; the run's summary is returned.
RunOutcome RunStation(Channel& channel, const StationJob& job, const Console& console);

}  // namespace cli
