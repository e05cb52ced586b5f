// `neld`: the command-line tool on the update core, for scripts and production lines.
#pragma once

#include <optional>

#include "cli/commands/commands.h"

namespace cli {

int RunNeld(int argc, const char* const* argv, const Console& console);

// Parses and checks the command line, running nothing: the exit status when
// the command line alone ends the run (help, the version, a usage error,
// each printed), else nothing, for a command that would run.
std::optional<int> CheckCommandLine(int argc, const char* const* argv, const Console& console);

}  // namespace cli
