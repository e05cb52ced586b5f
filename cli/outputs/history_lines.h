// The lines of a history file, read in parts, each as the object it holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

#include "cli/outputs/json_output.h"

namespace cli {

// Hands `take` every line of `in` from byte `from` on (a last one without its
// newline too) as the object on it, nothing for a line that is too long or
// holds no object; empty lines are passed over. The bytes before `from` are
// skipped unread, however long the file, and reading ends once `take`
// returns false.
void ReadHistoryLines(std::FILE* in, std::uint64_t from, const std::function<bool(std::optional<Json>)>& take);

}  // namespace cli
