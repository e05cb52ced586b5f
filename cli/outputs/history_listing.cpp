#include "cli/outputs/history_listing.h"

#include <cstdio>

#include "cli/outputs/history_lines.h"
#include "cli/outputs/write_failure.h"
#include "cli/shared/exit_codes.h"

namespace cli {
namespace {

// Output is handed on in parts of about this size: few writes, little held.
constexpr std::size_t kOutputPartSize = 64 * 1024;

std::string Dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

HistoryCount CountHistory(std::FILE* in)
{
    HistoryCount counted;
    ReadHistoryLines(in, 0, [&counted](std::optional<Json> entry) {
        if (entry) ++counted.entries;
        else ++counted.skipped;
        return true;
    });
    return counted;
}

void EachLatestEntry(std::FILE* in, const HistoryCount& counted, std::uint64_t count,
                     const std::function<void(const Json&)>& show)
{
    if (counted.entries == 0 || count == 0) return;
    std::rewind(in);
    const std::uint64_t passed = counted.entries > count ? counted.entries - count : 0;
    std::uint64_t seen = 0;
    // Lines appended since the count are not shown: the count said how many there were.
    ReadHistoryLines(in, 0, [&](std::optional<Json> entry) {
        if (!entry) return true;
        if (seen++ >= passed) show(*entry);
        return seen < counted.entries;
    });
}

void StreamHistoryDocument(std::FILE* out, const std::string& file, const HistoryCount& counted,
                           const std::function<void(const std::function<void(const Json&)>&)>& entries)
{
    // The keys in the order a whole document is printed in: sorted.
    std::string part = "{\"entries\":[";
    bool first = true;
    entries([&](const Json& entry) {
        if (!first) part += ',';
        first = false;
        part += Dumped(entry);
        if (part.size() < kOutputPartSize) return;
        WriteNotingFailure(out, part);
        part.clear();
    });
    part += "],\"exit\":" + std::to_string(EXIT_OK) + ",\"file\":" + Dumped(Json(file)) +
            ",\"skipped\":" + std::to_string(counted.skipped) + "}\n";
    WriteNotingFailure(out, part);
}

}  // namespace cli
