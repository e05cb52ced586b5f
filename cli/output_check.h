// A result that did not reach its reader is a failure, however the command
// itself went.
#pragma once

#include "cli/commands.h"

namespace cli {

// Flushes the command's output. When it, or any earlier write to it, failed:
// says so on the error stream and turns a success into EXIT_IO_ERROR.
int CheckedExit(const Console& console, int status);

}  // namespace cli
