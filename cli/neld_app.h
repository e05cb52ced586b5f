// `neld`: the command-line tool on the update core, for scripts and production lines.
#pragma once

#include "cli/commands.h"

namespace cli {

int RunNeld(int argc, const char* const* argv, const Console& console);

}  // namespace cli
