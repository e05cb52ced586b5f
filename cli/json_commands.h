// `list`, `id` and `check` with --json: one document on stdout each.
#pragma once

#include <string>

#include "cli/commands.h"
#include "cli/neld_devices.h"

namespace cli {

int ListDevicesJson(const Console& console);
// `device` is what is known of the selected device (its port), may be empty.
int ReadIdentifierJson(const NeldDevice& device, const Console& console);
int CheckImageJson(const std::string& imageArgument, const Console& console);

}  // namespace cli
