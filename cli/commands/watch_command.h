// `neld list --watch`: the station's watcher on its own, printing each plug
// and unplug of a NELD device until stopped. It opens no device, but to read
// the identifier of a new one when --id narrows by it.
#pragma once

#include "cli/commands/commands.h"
#include "cli/devices/device_selection.h"
#include "platform/device_watch.h"

namespace cli {

// EXIT_INTERRUPTED once stopped; EXIT_IO_ERROR when the output failed.
RunOutcome WatchDevices(Channel& channel, platform::DeviceWatch* simulated, const Selection& selection, bool json,
                        const Console& console);

}  // namespace cli
