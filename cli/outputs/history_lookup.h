// Finding a record a run's own process wrote, among the lines appended since
// the run began: how the parent of `update --all` tells whether a worker that
// ended without its result had recorded its device already.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/outputs/history.h"

namespace cli {

// Where the history ends now; later lines start there. 0 when there is none.
std::uint64_t HistoryEnd(const HistoryChoice& choice);

// The first record after `from` of an update of the device at `path` with
// the image of SHA-256 `sha256`; nothing when there is none.
std::optional<UpdateRecord> RecordSince(const HistoryChoice& choice, std::uint64_t from, const std::string& path,
                                        const std::string& sha256);

}  // namespace cli
