/*
 * Keeps the update history as one JSON object per line. AppendHistory builds a line from a record
 * and adds it to the file, and ShowHistory reads the file back and shows its newest entries as a
 * table or a JSON document. Both take the path from HistoryChoice::File, where an empty path means
 * that there is no place to write.
 */
#include "cli/history.h"

#include <cmath>
#include <ctime>
#include <deque>
#include <fstream>
#include <optional>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/json_line.h"
#include "cli/outcome_text.h"
#include "host/digests.h"
#include "host/files.h"
#include "update/Filedata.h"

namespace cli {
namespace {

// The size of a string literal counts its terminator, so this is 21: 20 characters and the null
// that strftime also needs room for.
constexpr std::size_t kTimestampSize = sizeof "2000-01-01T00:00:00Z";
constexpr double kMsPerSecond = 1000.0;

std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    char text[kTimestampSize] = {};
    // One thread formats the time, so gmtime's shared buffer is safe here.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return text;
}

std::string Text(const Json& entry, const char* key)
{
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return "-";
    if (it->is_number_float()) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", it->get<double>());
        return seconds;
    }
    return Printable(it->is_string() ? it->get<std::string>() : it->dump());
}

void PrintTable(const std::deque<Json>& entries, std::FILE* out)
{
    std::fprintf(out, "%-20s  %-10s  %-24s  %-24s  %-4s  %8s  %s\n", "time (UTC)", "port", "identifier", "image",
                 "code", "seconds", "result");
    for (const Json& entry : entries) {
        std::fprintf(out, "%-20s  %-10s  %-24s  %-24s  %-4s  %8s  %s\n", Text(entry, "time").c_str(),
                     Text(entry, "port").c_str(), Text(entry, "id").c_str(), Text(entry, "image").c_str(),
                     Text(entry, "code").c_str(), Text(entry, "seconds").c_str(), Text(entry, "result").c_str());
    }
}

}  // namespace

std::filesystem::path HistoryChoice::File() const
{
    if (!file.empty()) return host::PathFromArgument(file);
    const std::filesystem::path state = host::NeldStateDirectory();
    return state.empty() ? std::filesystem::path() : state / HISTORY_FILE_NAME;
}

Json HistoryLine(const UpdateRecord& record)
{
    const auto orNull = [](const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); };
    // Seconds are kept to the millisecond: 12.34567 becomes 12345.67, rounds to 12346 and is
    // stored as 12.346.
    return Json{
        {"time", UtcNow()},
        {"host", orNull(host::HostName())},
        {"port", orNull(record.port)},
        {"path", orNull(record.path)},
        {"id", orNull(record.identifier)},
        {"image", record.imageName},
        {"size", record.imageSize},
        {"sha256", orNull(record.imageSha256)},
        {"code", record.code},
        {"result", record.result},
        {"seconds", std::round(record.seconds * kMsPerSecond) / kMsPerSecond},
    };
}

bool AppendHistory(const HistoryChoice& choice, const UpdateRecord& record, std::FILE* err)
{
    if (choice.off) return true;
    const std::filesystem::path file = choice.File();
    // No indent keeps the object on one line, which the line-by-line reader relies on. The replace
    // handler substitutes invalid UTF-8, on which dump would otherwise throw.
    const std::string line = HistoryLine(record).dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    // Cleared first so that an error left by earlier work is not given as the reason below.
    host::ClearSystemError();
    if (!file.empty() && host::AppendLineLocked(file, line)) return true;
    if (file.empty()) {
        std::fprintf(err, "neld: cannot write the history file (no %s)\n", host::StateDirectorySources());
        return false;
    }
    const std::string reason = host::SystemErrorText();
    std::fprintf(err, "neld: cannot write the history file %s%s%s\n", file.u8string().c_str(), reason.empty() ? "" : ": ",
                 reason.c_str());
    return false;
}

std::string LoadedImageSha256()
{
    const auto digest = host::Sha256(imageBuffer, imageLength);
    return digest ? host::Sha256Hex(*digest) : std::string();
}

int ShowHistory(const HistoryChoice& choice, std::size_t count, bool json, std::FILE* out, std::FILE* err)
{
    const std::filesystem::path file = choice.File();
    std::deque<Json> latest;
    // A file that cannot be opened ends the loop at once, so the command still succeeds with no
    // entries.
    std::ifstream in(host::SystemPath(file));
    for (std::string line; std::getline(in, line);) {
        std::optional<Json> entry = ParseJsonLine(line);
        // A line cut short by a full disk is skipped, not fatal.
        if (!entry) continue;
        latest.push_back(std::move(*entry));
        // Trimming after each push holds at most one entry more than asked for, however long the
        // file: with a count of 2, entries 1, 2 and 3 leave 2 and 3, and a count of 0 leaves none.
        if (latest.size() > count) latest.pop_front();
    }
    if (json) {
        PrintJson(out, Json{{"file", file.u8string()}, {"entries", Json(std::vector<Json>(latest.begin(), latest.end()))},
                            {"exit", EXIT_OK}});
        return EXIT_OK;
    }
    if (!in.is_open()) std::fprintf(err, "neld: no history yet in %s\n", file.u8string().c_str());
    PrintTable(latest, out);
    return EXIT_OK;
}

}  // namespace cli
