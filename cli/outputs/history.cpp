#include "cli/outputs/history.h"

#include <cmath>
#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

#include "cli/outputs/counted.h"
#include "cli/outputs/history_listing.h"
#include "cli/outputs/last_document.h"
#include "cli/outputs/outcome_text.h"
#include "cli/outputs/printed.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/quoted.h"
#include "host/files.h"
#include "platform/files/file_path.h"
#include "platform/files/readable_file.h"

namespace cli {
namespace {

constexpr std::size_t kTimestampSize = sizeof "2000-01-01T00:00:00Z";
constexpr double kMsPerSecond = 1000.0;

std::string Text(const Json& entry, const char* key)
{
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return "-";
    if (it->is_number_float()) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", it->get<double>());
        return seconds;
    }
    return Printable(it->is_string() ? it->get<std::string>() : it->dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string SkippedText(std::size_t skipped)
{
    return Counted(skipped, "damaged line") + " skipped";
}

// `file` is the history's name where one was found, empty where none was.
int ReadFailure(const std::string& message, int status, const std::filesystem::path& file, bool json, std::FILE* out,
                std::FILE* err)
{
    RunOutcome failed = FailedRun(status, message);
    failed.command = "history";
    if (!file.empty()) failed.fields = Json{{"file", file.u8string()}};
    if (json) PrintJson(out, LastDocument(failed, DocumentShape::History));
    else Print(err, "neld: %s\n", message.c_str());
    return status;
}

void PrintTableHead(std::FILE* out)
{
    Print(out, "%-20s  %-10s  %-24s  %-24s  %-4s  %8s  %s\n", "time (UTC)", "port", "identifier", "image",
                 "code", "seconds", "result");
}

void PrintTableRow(const Json& entry, std::FILE* out)
{
    Print(out, "%-20s  %-10s  %-24s  %-24s  %-4s  %8s  %s\n", Text(entry, "time").c_str(),
                 Text(entry, "port").c_str(), Text(entry, "id").c_str(), Text(entry, "image").c_str(),
                 Text(entry, "code").c_str(), Text(entry, "seconds").c_str(), Text(entry, "result").c_str());
}

}  // namespace

std::filesystem::path HistoryChoice::File() const
{
    if (!file.empty()) return platform::PathFromArgument(file);
    const std::filesystem::path state = host::NeldStateDirectory();
    if (state.empty()) return {};
    return state / (simulated ? SIMULATED_HISTORY_FILE_NAME : HISTORY_FILE_NAME);
}

std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    char text[kTimestampSize] = {};
    // Threads of a station format times too: gmtime's shared buffer is not for them.
    std::tm utc{};
#if defined(_WIN32)
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

Json HistoryLine(const UpdateRecord& record)
{
    Json line{
        {"time", UtcNow()},
        {"host", OrNull(host::HostName())},
        {"port", OrNull(record.port)},
        {"path", OrNull(record.path)},
        {"id", OrNull(record.identifier)},
        {"image", record.imageName},
        {"size", record.imageSize},
        {"sha256", OrNull(record.imageSha256)},
        {"code", record.code},
        {"result", record.result},
        {"seconds", std::round(record.seconds * kMsPerSecond) / kMsPerSecond},
    };
    if (record.attempt > 0) line["attempt"] = record.attempt;
    return line;
}

bool HistoryOff(const HistoryChoice& choice, std::FILE* err)
{
    if (choice.off) return true;
    if (!choice.File().empty()) return false;
    // Said once, however many updates a station runs.
    static bool warned = false;
    if (!warned) Print(err, "neld: no %s names a folder; no history is kept\n", host::StateDirectorySources());
    warned = true;
    return true;
}

namespace {

// Only our own folder at the default place is ours to make; empty when it is
// there, else why it cannot be made, in the system's words.
std::string DefaultFolderProblem(const HistoryChoice& choice, const std::filesystem::path& file)
{
    if (!choice.file.empty()) return {};
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    std::filesystem::create_directories(host::SystemPath(folder), error);
    if (!error) return {};
    return "cannot make the history folder " + Quoted(folder.u8string()) + ": " + error.message();
}

}  // namespace

std::string HistoryUnwritableProblem(const HistoryChoice& choice, std::FILE* err)
{
    if (HistoryOff(choice, err)) return {};
    const std::filesystem::path file = choice.File();
    if (std::string problem = DefaultFolderProblem(choice, file); !problem.empty()) return problem;
    const std::string problem = host::AppendProblem(file);
    if (problem.empty()) return {};
    return "cannot write the history file " + Quoted(file.u8string()) + ": " + problem;
}

std::string HistoryWriteProblem(const HistoryChoice& choice, const UpdateRecord& record, std::FILE* err)
{
    if (HistoryOff(choice, err)) return {};
    const std::filesystem::path file = choice.File();
    if (std::string problem = DefaultFolderProblem(choice, file); !problem.empty()) return problem;
    const std::string line = HistoryLine(record).dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    const std::string problem = host::AppendLineLocked(file, line);
    if (problem.empty()) return {};
    return "the history file " + Quoted(file.u8string()) + " could not be written: " + problem;
}

bool AppendHistory(const HistoryChoice& choice, const UpdateRecord& record, std::FILE* err)
{
    const std::string problem = HistoryWriteProblem(choice, record, err);
    if (problem.empty()) return true;
    Print(err, "neld: %s\n", problem.c_str());
    return false;
}

int ShowHistory(const HistoryChoice& choice, std::size_t count, bool json, std::FILE* out, std::FILE* err)
{
    const std::filesystem::path file = choice.File();
    if (file.empty()) {
        return ReadFailure(std::string("no history file: no ") + host::StateDirectorySources() + " names a folder",
                           EXIT_NO_INPUT, file, json, out, err);
    }
    const platform::OpenedFile opened = platform::OpenFileForReading(file);
    if (!opened.stream && !opened.missing) {
        return ReadFailure("cannot read the history file " + Quoted(file.u8string()) + ": " + opened.problem, EXIT_NO_INPUT,
                           file, json, out, err);
    }
    std::FILE* in = opened.stream.get();
    const HistoryCount counted = in ? CountHistory(in) : HistoryCount{};
    const auto latest = [&](const std::function<void(const Json&)>& show) {
        if (in) EachLatestEntry(in, counted, count, show);
    };
    if (json) {
        StreamHistoryDocument(out, file.u8string(), counted, latest);
        return EXIT_OK;
    }
    if (opened.missing) Print(err, "neld: no history yet in %s\n", Quoted(file.u8string()).c_str());
    PrintTableHead(out);
    latest([out](const Json& entry) { PrintTableRow(entry, out); });
    if (counted.skipped != 0)
        Print(err, "neld: %s in %s\n", SkippedText(counted.skipped).c_str(),
                     Quoted(file.u8string()).c_str());
    return EXIT_OK;
}

}  // namespace cli
