#include "cli/outputs/history_lookup.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "cli/outputs/json_line.h"
#include "host/files.h"

namespace cli {
namespace {

constexpr std::size_t kReadPartSize = 64 * 1024;
constexpr int kLargestCode = 255;

std::optional<UpdateRecord> Matching(const std::string& line, const std::string& path, const std::string& sha256)
{
    const std::optional<Json> entry = ParseJsonLine(line);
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
    return error ? 0 : size;
}

std::optional<UpdateRecord> RecordSince(const HistoryChoice& choice, std::uint64_t from, const std::string& path,
                                        const std::string& sha256)
{
    if (choice.off || choice.File().empty()) return std::nullopt;
    const host::ReadableFile opened = host::OpenRegularFileForReading(choice.File());
    if (!opened.stream) return std::nullopt;
    std::vector<char> part(kReadPartSize);
    std::uint64_t offset = 0;
    std::string line;
    for (std::size_t got; (got = std::fread(part.data(), 1, part.size(), opened.stream.get())) > 0; offset += got) {
        // The lines before the run are skipped unread, however long the file.
        const std::size_t first = offset >= from ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(from - offset, got));
        for (std::size_t i = first; i < got; ++i) {
            if (part[i] != '\n') {
                if (line.size() <= JSON_LINE_MAX_BYTES) line += part[i];
                continue;
            }
            if (std::optional<UpdateRecord> found = Matching(line, path, sha256)) return found;
            line.clear();
        }
    }
    return Matching(line, path, sha256);
}

}  // namespace cli
