// A run's outcome as text for people: its data on stdout, why it failed on
// stderr, a line each ("neld: ...").
#pragma once

#include <string>

#include "cli/outputs/run_outcome.h"
#include "cli/shared/console_streams.h"

namespace cli {

void PrintOutcomeText(const RunOutcome& outcome, const Console& console);

// `text` with every control character shown as '?', so a name taken from a
// file or a device cannot move the cursor or recolour the terminal.
std::string Printable(const std::string& text);

}  // namespace cli
