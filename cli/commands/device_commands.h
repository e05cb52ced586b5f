// `id` and `update` with the production-line options: the device chosen by a
// stable name or waited for, then the command.
#pragma once

#include <string>

#include "cli/commands/commands.h"
#include "cli/outputs/failure_reason.h"
#include "cli/commands/station_options.h"

namespace cli {

// `reasons` observes the channel for the whole command (an update keeps its own).
// `device` is the path the user named, empty for none.
RunOutcome RunIdCommand(Channel& channel, const StationOptions& options, const std::string& device,
                        const Console& console, const FailureReasons& reasons);
// A single update's outcome, or with --each and --all the run's summary (each
// device's outcome is rendered as it ends).
RunOutcome RunUpdateCommand(Channel& channel, const StationOptions& options, const std::string& device,
                            bool simulate, const std::string& imageArgument, const Console& console);

}  // namespace cli
