// A run's outcome as the JSON document that ends its output.
#pragma once

#include "cli/outputs/json_output.h"
#include "cli/outputs/run_outcome.h"
#include "cli/shared/console_streams.h"

namespace cli {

// The command's own fields, then what is known of the device and the image,
// the update's code, `error` for every failure, and `exit` last of all.
Json OutcomeJson(const RunOutcome& outcome);

// The outcome a document of OutcomeJson's tells, as another process of ours
// (a worker) printed it; the command's own fields are left out.
RunOutcome OutcomeFromJson(const Json& document);

// The outcome as the mode asks: its JSON document on stdout, or its text.
void RenderOutcome(const RunOutcome& outcome, bool json, const Console& console);

}  // namespace cli
