/*
 * Cuts a stream into lines without loading the whole file: parts of a fixed size are read, bytes
 * gather in one buffer until a newline, and the object parsed from it goes to the callback. The
 * callback's answer steers both loops, so false ends the reading at once.
 */
#include "cli/outputs/history_lines.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/outputs/json_line.h"

namespace cli {
namespace {

constexpr std::size_t kReadPartSize = 64 * 1024;

}  // namespace

void ReadHistoryLines(std::FILE* in, std::uint64_t from, const std::function<bool(std::optional<Json>)>& take)
{
    std::string line;
    bool overlong = false;
    bool going = true;
    const auto endLine = [&] {
        if (overlong || !line.empty()) going = take(overlong ? std::nullopt : ParseJsonLine(line));
        line.clear();
        overlong = false;
    };
    std::vector<char> part(kReadPartSize);
    std::uint64_t offset = 0;
    for (std::size_t got; going && (got = std::fread(part.data(), 1, part.size(), in)) > 0; offset += got) {
        // With `from` at 100000, the first part of 65536 bytes is passed over whole and the second
        // starts at index 34464.
        const std::size_t first = offset >= from ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(from - offset, got));
        for (std::size_t i = first; going && i < got; ++i) {
            if (part[i] == '\n') {
                endLine();
            } else if (line.size() < JSON_LINE_MAX_BYTES) {
                line += part[i];
            } else {
                // No record is this long; not keeping it whole spares the
                // memory of a file without line ends.
                overlong = true;
                // The flag outlives this clearing, so the whole long line yields a single nullopt
                // at its end.
                line.clear();
            }
        }
    }
    if (going) endLine();
}

}  // namespace cli
