// A result that did not reach its reader is a failure, however the command
// itself went. A failed write never ends the process (broken pipes are
// ignored): the work goes on, later writes to that stream are lost, and the
// failure is told at the end.
#pragma once

#include "cli/shared/console_streams.h"

namespace cli {

// True once a write to either stream has failed.
bool OutputFailed(const Console& console);

// Flushes both streams. When either, or any earlier write to it, failed: says
// so on the other one (as a JSON document when `json`), and turns a success
// into EXIT_IO_ERROR.
int CheckedExit(const Console& console, int status, bool json);

}  // namespace cli
