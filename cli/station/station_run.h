// `neld station FILE`: runs until stopped (or --count results), updating
// each NELD device that appears once per plug, in a worker process of its
// own as `update --all` does, while the other ports carry on. A port is free
// again once its device is gone.
#pragma once

#include <chrono>
#include <string>

#include "cli/devices/device_selection.h"
#include "cli/run/update_command.h"
#include "cli/shared/stall_limit.h"
#include "cli/station/station_control.h"
#include "platform/device_watch.h"

namespace cli {

struct StationSetup {
    Selection selection;  // --port, --id narrow what it takes
    UpdateJob update;     // the image as typed, --json, the history
    bool simulate = false;
    platform::DeviceWatch* simulatedWatch = nullptr;  // the scripted world, where it plays one
    std::string sha256;   // --sha256, lower case; empty: not checked
    std::chrono::milliseconds stallLimit = DEFAULT_STALL_LIMIT;
    unsigned retries = 0;  // a failed update starts again while the device stays
    unsigned count = 0;    // stop once this many devices have a result; 0: until stopped
};

// For a view beside the terminal (the HTTP API), told the station's control
// once it runs and before it ends; may be empty.
using StationListener = std::function<void(StationControl*)>;

// EXIT_INTERRUPTED once stopped; after --count results, 0 when every device
// passed, else the latest failure's status.
RunOutcome RunStationCommand(Channel& channel, const StationSetup& setup, const Console& console,
                             const StationListener& listener = {});

}  // namespace cli
