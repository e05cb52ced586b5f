// The last JSON document of a run has one shape for each command, every
// time: what a program reads from a success is there after any failure too,
// null where the run never came to know it.
#pragma once

#include "cli/outputs/json_output.h"
#include "cli/outputs/run_outcome.h"

namespace cli {

enum class DocumentShape {
    None,     // no command ran: a usage error, --help, --version
    List,
    Id,
    Check,
    Update,   // one update: its result event
    Summary,  // --each and --all: the summary event
    History,
    Station,  // its `stopped` event, also where it never started
};

// The shape of the last document of `command` ("list", "id", ... as
// RunOutcome names them); `manyDevices` for --each and --all.
DocumentShape ShapeOf(const std::string& command, bool manyDevices);

// The outcome's document, with every key of its shape: a key the outcome
// lacks is null, an event is named, and a summary counts no device.
Json LastDocument(const RunOutcome& outcome, DocumentShape shape);

}  // namespace cli
