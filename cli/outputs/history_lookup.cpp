/*
 * Notes how long the history is, and later finds a given update among the lines added after that
 * point. The length must be taken before the update can be recorded, since RecordSince looks at
 * nothing ahead of it. A history that is off or has no place counts as holding nothing.
 */
#include "cli/outputs/history_lookup.h"

#include <system_error>

#include "cli/outputs/history_lines.h"
#include "cli/outputs/json_line.h"
#include "host/files.h"
#include "platform/files/readable_file.h"

namespace cli {
namespace {

constexpr int kLargestCode = 255;

std::optional<UpdateRecord> Matching(const std::optional<Json>& entry, const std::string& path, const std::string& sha256)
{
    // A missing field is an empty optional, which differs from any string, so it cannot match.
    if (!entry || StringField(*entry, "path") != path || StringField(*entry, "sha256") != sha256) return std::nullopt;
    UpdateRecord record;
    record.path = path;
    record.imageSha256 = sha256;
    record.code = IntegerField(*entry, "code", 0, kLargestCode).value_or(0);
    record.result = StringField(*entry, "result").value_or("");
    record.seconds = NumberField(*entry, "seconds").value_or(0.0);
    return record;
}

}  // namespace

std::uint64_t HistoryEnd(const HistoryChoice& choice)
{
    if (choice.off) return 0;
    const std::filesystem::path file = choice.File();
    std::error_code error;
    const std::uintmax_t size = file.empty() ? 0 : std::filesystem::file_size(host::SystemPath(file), error);
    // On failure file_size returns its largest value, so `error` decides first.
    return error ? 0 : size;
}

std::optional<UpdateRecord> RecordSince(const HistoryChoice& choice, std::uint64_t from, const std::string& path,
                                        const std::string& sha256)
{
    if (choice.off || choice.File().empty()) return std::nullopt;
    const platform::OpenedFile opened = platform::OpenFileForReading(choice.File());
    if (!opened.stream) return std::nullopt;
    std::optional<UpdateRecord> found;
    ReadHistoryLines(opened.stream.get(), from, [&](std::optional<Json> entry) {
        // An empty `found` asks for the next line; the first match ends the reading.
        found = Matching(entry, path, sha256);
        return !found;
    });
    return found;
}

}  // namespace cli
