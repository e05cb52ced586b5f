// `neld`: the command-line tool on the update core, for scripts and production lines.
#pragma once

#include <functional>
#include <optional>

#include "cli/commands/commands.h"

namespace CLI {
class App;
}

namespace cli {

int RunNeld(int argc, const char* const* argv, const Console& console);

// Parses and checks the command line, running nothing: the exit status when
// the command line alone ends the run (help, the version, a usage error,
// each printed), else nothing, for a command that would run.
std::optional<int> CheckCommandLine(int argc, const char* const* argv, const Console& console);

// Shows `look` the command line neld parses, as a run builds it, for the
// tools that describe it (the shells' completions).
void DescribeCommandLine(const std::function<void(const CLI::App&)>& look);

}  // namespace cli
