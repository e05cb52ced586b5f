// Every file a run writes, under a file-size limit (ulimit -f, systemd's
// LimitFSIZE=): a write past it fails as a full disk would, instead of ending
// neld, and the run goes on to its end and tells which output failed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "neld_process.h"
#include "sample/sample_image.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Far less than the trace, the JSON stdout or --all's copy of an image of
// this many records, more than every other file.
constexpr rlim_t kLimit = 1024;
constexpr std::size_t kRecords = 40;
constexpr std::size_t kFewRecords = 2;  // a copy within the limit

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<nlohmann::json> Lines(const fs::path& file)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

enum class Sink { Trace, JsonStdout, History, TornHistory, AllCopy, AllHistory, StationHistory };

TEST(FileSizeLimitTest, EachSinkPastTheLimitFailsAsAnOutputAndTheRunGoesOn)
{
    struct Row {
        const char* name;
        Sink sink;
        int exit;
        const char* reason;  // on stderr
        int recordedCode;    // the history's one line; -1: no line
    };
    const Row rows[] = {
        {"the trace", Sink::Trace, 74, "neld: the trace '", 0},
        {"--json stdout to a file", Sink::JsonStdout, 74, "the output could not be written", 0},
        {"the history", Sink::History, 73, "the history file '", -1},
        // The limit cuts the line short: the system's reason still comes with it.
        {"the history, a line torn", Sink::TornHistory, 73, "the line was written only in part: ", -1},
        {"--all's copy of the image", Sink::AllCopy, 73, "cannot make a private copy of", -1},
        {"--all's workers' history", Sink::AllHistory, 73, "the history file '", -1},
        // A station with retries left: the device was updated, so it is not flashed again.
        {"the station's history", Sink::StationHistory, 73, "the history file '", -1},
    };
    for (const Row& row : rows) {
        const test::TempDir dir("neld_fsize");
        const bool few = row.sink == Sink::AllHistory || row.sink == Sink::StationHistory;
        const std::size_t records = few ? kFewRecords : kRecords;
        const std::string image = dir.Write("image.neld", sample::MakeImage(records)).string();
        const fs::path history = dir.Path() / "history.jsonl";
        const fs::path trace = dir.Path() / "t.trace";
        test::NeldSpawn spawn;
        spawn.fileSizeLimit = kLimit;
        spawn.stderrFile = (dir.Path() / "stderr.txt").string();
        std::vector<std::string> arguments{"--simulate", "--history", history.string()};
        const bool history_full =
            row.sink == Sink::History || row.sink == Sink::AllHistory || row.sink == Sink::StationHistory;
        // Already past the limit: the next line would go beyond it.
        const std::string earlier = R"({"code":0,"result":"earlier","pad":")" + std::string(kLimit, 'x') + "\"}\n";
        if (history_full) std::ofstream(history, std::ios::binary) << earlier;
        // Room for part of the next line only.
        const std::string nearlyFull = R"({"code":0,"result":"earlier","pad":")" + std::string(kLimit - 150, 'x') + "\"}\n";
        if (row.sink == Sink::TornHistory) std::ofstream(history, std::ios::binary) << nearlyFull;
        if (row.sink == Sink::Trace) arguments.insert(arguments.end(), {"--trace", trace.string()});
        if (row.sink == Sink::JsonStdout) {
            arguments.push_back("--json");
            spawn.stdoutFile = (dir.Path() / "stdout.jsonl").string();
        }
        if (row.sink == Sink::StationHistory) {
            arguments.insert(arguments.end(), {"--json", "station", "--count", "1", "--retries", "2"});
        } else {
            arguments.push_back("update");
        }
        if (row.sink == Sink::AllCopy || row.sink == Sink::AllHistory) arguments.push_back("--all");
        arguments.push_back(image);

        test::NeldRun run(arguments, row.sink == Sink::AllHistory ? 2 : 1, spawn);
        ASSERT_GT(run.Pid(), 0) << row.name;
        std::string out;
        for (std::string line; run.ReadLine(line);) out += line + "\n";
        const int status = run.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << row.name << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), row.exit) << row.name;
        // The station tells its results on stdout, each with its reason.
        const std::string err = Contents(spawn.stderrFile) + (row.sink == Sink::StationHistory ? out : "");
        EXPECT_NE(err.find(row.reason), std::string::npos) << row.name << ": " << err;
        EXPECT_NE(err.find("File too large"), std::string::npos) << row.name << ": " << err;
        if (row.sink == Sink::AllHistory) {
            // Each device was updated: its row says so, and why it has no record.
            EXPECT_NE(out.find("updated, not recorded"), std::string::npos) << out;
            EXPECT_EQ(out.find("FAILED"), std::string::npos) << out;
        }
        if (row.sink == Sink::StationHistory) {
            std::size_t results = 0;
            for (std::size_t at = out.find("\"event\":\"result\""); at != std::string::npos;
                 at = out.find("\"event\":\"result\"", at + 1))
                ++results;
            EXPECT_EQ(results, 1u) << "the updated device was flashed again:\n" << out;
        }
        std::vector<nlohmann::json> lines = Lines(history);
        if (history_full) {
            ASSERT_EQ(lines.size(), 1u) << row.name;
            EXPECT_EQ(lines[0]["result"], "earlier") << row.name;
        } else if (row.sink == Sink::TornHistory) {
            EXPECT_EQ(fs::file_size(history), kLimit) << row.name;
        } else if (row.recordedCode < 0) {
            EXPECT_TRUE(lines.empty()) << row.name;
        } else {
            ASSERT_EQ(lines.size(), 1u) << row.name;
            EXPECT_EQ(lines[0]["code"], row.recordedCode) << row.name << ": the update ran to its end";
        }
    }
}

}  // namespace
