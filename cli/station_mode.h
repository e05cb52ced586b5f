// `neld update --each FILE`, the station mode: wait for a device, update it,
// print its result, wait until it is unplugged, and again, until stopped.
// Each plug is updated once; a failed update does not end the loop.
#pragma once

#include "cli/device_selection.h"
#include "cli/update_command.h"

namespace cli {

struct StationJob {
    Selection selection;
    UpdateJob update;      // its device is filled in for each plug
    unsigned maxDevices = 0;  // 0: until stopped; otherwise end after this many updates
};

// EXIT_INTERRUPTED when stopped; after maxDevices updates, 0 when all
// succeeded, else the latest failure's status.
int RunStation(const StationJob& job, const Console& console);

}  // namespace cli
