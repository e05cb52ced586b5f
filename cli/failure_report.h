// A command's failure, said once: a line on stderr, or with --json the final
// document on stdout.
#pragma once

#include <string>

#include "cli/commands.h"

namespace cli {

// Returns `exitStatus`.
int ReportFailure(const std::string& message, int exitStatus, bool json, const Console& console);

}  // namespace cli
