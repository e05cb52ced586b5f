// The latest entries of a history, shown one by one as they are read: the
// file is read twice, once to count its entries and once to hand on the
// latest ones, so that no more than one entry is held however many are shown.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "cli/outputs/json_output.h"

namespace cli {

struct HistoryCount {
    std::uint64_t entries = 0;
    std::size_t skipped = 0;  // damaged lines
};

// Counts what `in` holds from where it stands to its end.
HistoryCount CountHistory(std::FILE* in);

// Reads `in` again from its start and hands `show` its latest `count` of the
// `counted` entries, in the file's order.
void EachLatestEntry(std::FILE* in, const HistoryCount& counted, std::uint64_t count,
                     const std::function<void(const Json&)>& show);

// The history's document, {"entries":[…],"exit":0,"file":…,"skipped":…},
// written to `out` in parts as the entries come: the same bytes as the whole
// document printed at once.
void StreamHistoryDocument(std::FILE* out, const std::string& file, const HistoryCount& counted,
                           const std::function<void(const std::function<void(const Json&)>&)>& entries);

}  // namespace cli
