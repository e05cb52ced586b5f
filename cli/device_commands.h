// `id` and `update` with the production-line options: the device chosen by a
// stable name or waited for, then the command as text or JSON.
#pragma once

#include <string>

#include "cli/commands.h"
#include "cli/station_options.h"

namespace cli {

int RunIdCommand(const StationOptions& options, const std::string& device, const Console& console);
int RunUpdateCommand(const StationOptions& options, const std::string& device, bool simulate,
                     const std::string& imageArgument, const Console& console);

}  // namespace cli
