// `neld update --each FILE`, the station mode: wait for a device, update it,
// print its result, wait until it is unplugged, and again, until stopped.
// Each plug is updated once; a failed update does not end the loop.
#pragma once

#include "cli/devices/device_selection.h"
#include "cli/commands/update_command.h"
#include "cli/devices/wait_for_device.h"

namespace cli {

struct StationJob {
    Selection selection;
    UpdateJob update;      // its device is filled in for each plug
    unsigned maxDevices = 0;  // 0: until stopped; otherwise end after this many updates
    WaitPolicy firstWait;     // how long the first device is waited for; later ones, for ever
};

// EXIT_INTERRUPTED when stopped; after maxDevices updates, or once the
// output has failed (nobody would see the next device's result), 0 when all
// succeeded, else the latest failure's status.
// Each update's outcome is rendered as it ends; the run's summary is returned.
RunOutcome RunStation(Channel& channel, const StationJob& job, const Console& console);

}  // namespace cli
