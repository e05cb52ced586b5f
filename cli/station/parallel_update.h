// `neld update --all FILE`: every connected NELD device at once, one worker
// process per device (this same program, pinned to the device with --device,
// reporting in JSON Lines), so a crash or a hung device stops only its own
// update. One progress line per device, then a summary table.
#pragma once

#include "cli/devices/device_selection.h"
#include "cli/devices/wait_for_device.h"
#include "cli/run/update_command.h"
#include "cli/shared/stall_limit.h"

namespace cli {

struct ParallelJob {
    Selection selection;  // narrows "every device" where given
    UpdateJob update;
    bool simulate = false;  // the workers use the simulated world too
    WaitPolicy wait;        // for the first device to be there
    std::chrono::milliseconds stallLimit = DEFAULT_STALL_LIMIT;  // a worker without progress this long is ended
};

// 0 only when every device was updated; EXIT_INTERRUPTED when a stop request
// was handed on to the workers; otherwise the first failing device's status
// (in enumeration order). Each worker records its own device; a worker that
// ended without its result is recorded here.
RunOutcome RunAll(Channel& channel, const ParallelJob& job, const Console& console);

}  // namespace cli
