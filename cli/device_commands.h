// `id` and `update` with the production-line options: the device chosen by a
// stable name or waited for, then the command as text or JSON.
#pragma once

#include <string>

#include "cli/commands.h"
#include "cli/failure_reason.h"
#include "cli/station_options.h"

namespace cli {

// `reasons` observes the channel for the whole command (an update keeps its own).
int RunIdCommand(const StationOptions& options, const std::string& device, const Console& console,
                 const FailureReasons& reasons);
int RunUpdateCommand(const StationOptions& options, const std::string& device, bool simulate,
                     const std::string& imageArgument, const Console& console);

}  // namespace cli
