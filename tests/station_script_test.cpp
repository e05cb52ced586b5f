// The station over the scripted world, every process of one run seeing the
// same devices: each port's result, code and reason, retries with a history
// line each, a hung port ended within its stall limit while the others
// finish, a replugged port flashed again, the counts and the history agreeing,
// and a second neld finding a device the station's worker holds busy.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "host/digests.h"
#include "neld_process.h"
#include "sample/sample_image.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using test::NeldRun;

const char* const kScript =
    "# seconds since the run started, then what happens\n"
    "0.0 plug 1-1\n"
    "0.2 plug 1-2 hang-at 40\n"
    "0.4 plug 1-3 fail-at 30 4\n"
    "0.4 plug 1-4 fail-at 30 4 once\n"
    "0.6 plug 1-5 vanish-at 100\n"
    "6.0 unplug 1-1\n"
    "6.5 plug 1-1\n";

// About 1.5 s an update in real time: 1-1 is still updating when the second neld asks for it,
// and its update has ended well before the script unplugs it, even on a slow machine.
constexpr std::size_t kRecords = 100;

std::vector<json> Lines(const std::filesystem::path& file)
{
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

TEST(StationScriptTest, EachPortOnItsOwnOverTheScript)
{
    ASSERT_TRUE(test::kSubreaper);
    const test::TempDir dir("neld_station_script");
    const std::string image = dir.Write("image.neld", sample::MakeImage(kRecords)).string();
    const std::filesystem::path script = dir.Path() / "script";
    std::ofstream(script) << kScript;
    const std::filesystem::path history = dir.Path() / "history.jsonl";
    test::NeldSpawn spawn;
    spawn.environment = {"NELD_SIMULATE_SCRIPT=" + script.string(), "NELD_SIMULATE_RUN=" + (dir.Path() / "run").string()};

    NeldRun station({"--simulate", "--json", "--history", history.string(), "station", "--retries", "1", "--stall", "2",
                     "--count", "6", image},
                    0, spawn);
    std::vector<json> events;
    int secondNeld = -1;
    for (std::string line; station.ReadLine(line);) {
        events.push_back(json::parse(line));
        const json& event = events.back();
        if (secondNeld >= 0 || event["event"] != "progress" || event["port"] != "1-1") continue;
        NeldRun second({"--simulate", "--no-history", "--port", "1-1", "update", image}, 0, spawn);
        second.ReadToEnd();
        secondNeld = second.Wait();
    }
    const int status = station.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(WIFEXITED(secondNeld) && WEXITSTATUS(secondNeld) == 75) << "the worker's device is busy for another neld";
    EXPECT_FALSE(NeldRun::ChildrenLeft());

    // Each port's results in order: exit, code and what its reason says.
    struct Result {
        int exit;
        std::string says;
        bool operator==(const Result& other) const { return exit == other.exit && says == other.says; }
    };
    std::map<std::string, std::vector<Result>> results;
    std::map<std::string, std::set<std::string>> boards;
    int latestFailure = 0;
    for (const json& event : events) {
        if (event["event"] != "result") continue;
        const std::string error = event.value("error", "");
        std::string says = event["exit"] == 0 ? "passed" : "code " + std::to_string(event.value("code", -1));
        if (error.find("no progress for 2 s") != std::string::npos) says = "stalled";
        if (error.find("unplugged") != std::string::npos || error.find("No such device") != std::string::npos) says += ", gone";
        results[event["port"]].push_back({event["exit"], says});
        boards[event["port"]].insert(event["id"].is_string() ? event["id"].get<std::string>() : "");
        EXPECT_EQ(event["attempt"], results[event["port"]].size() - (event["port"] == "1-1" && boards["1-1"].size() == 2 ? 1 : 0));
        if (event["exit"] != 0) latestFailure = event["exit"];
    }
    const std::map<std::string, std::vector<Result>> expected = {
        {"1-1", {{0, "passed"}, {0, "passed"}}},          // and again once plugged anew
        {"1-2", {{70, "stalled"}, {70, "stalled"}}},      // hung at step 40, ended after 2 s without progress, each time
        {"1-3", {{4, "code 4"}, {4, "code 4"}}},          // refuses its blocks from step 30 on
        {"1-4", {{4, "code 4"}, {0, "passed"}}},          // ...only the first time
        {"1-5", {{4, "code 4, gone"}}},                   // gone at step 100: not tried again
    };
    EXPECT_EQ(results.size(), expected.size());
    for (const auto& [port, want] : expected) {
        EXPECT_EQ(results[port].size(), want.size()) << port;
        for (std::size_t i = 0; i < want.size() && i < results[port].size(); ++i)
            EXPECT_EQ(results[port][i].exit, want[i].exit) << port << " #" << i << " " << results[port][i].says;
        EXPECT_TRUE(results[port] == want) << port << ": " << (results[port].empty() ? "" : results[port].back().says);
    }
    EXPECT_EQ(boards["1-1"].size(), 2u) << "the second plug is another board";

    // The counts are of each plug's last result; the history has every attempt.
    json counts;
    for (const json& event : events)
        if (event["event"] == "counts") counts = event;
    EXPECT_EQ(counts["passed"], 3);
    EXPECT_EQ(counts["failed"], 3);
    EXPECT_EQ(events.back()["event"], "stopped");
    EXPECT_EQ(events.back()["exit"], latestFailure);
    EXPECT_EQ(WEXITSTATUS(status), latestFailure);

    const std::vector<json> lines = Lines(history);
    EXPECT_EQ(lines.size(), 9u);
    std::map<std::string, std::vector<std::pair<int, int>>> attempts;  // path: (attempt, code) each
    for (const json& line : lines) {
        attempts[line["path"]].push_back({line["attempt"], line["code"]});
        EXPECT_TRUE(line["port"].is_string()) << "a device gone during its update keeps its port: " << line.dump();
    }
    unsigned passedPlugs = 0, failedPlugs = 0;
    for (const auto& [path, tries] : attempts) {
        for (std::size_t i = 0; i < tries.size(); ++i) EXPECT_EQ(tries[i].first, static_cast<int>(i + 1)) << path;
        (tries.back().second == 0 ? passedPlugs : failedPlugs)++;
        if (path.find("1-4#") != std::string::npos) {
            const std::vector<std::pair<int, int>> retried = {{1, 4}, {2, 0}};
            EXPECT_EQ(tries, retried) << "two lines, the second attempt passing";
        }
    }
    EXPECT_EQ(passedPlugs, counts["passed"]);
    EXPECT_EQ(failedPlugs, counts["failed"]);
}

// Two stations on the same ports of one run: each device is flashed once, by
// whichever took it first; the other is refused it (busy) and does not try
// again, however many retries it may make.
TEST(StationScriptTest, TwoStationsOnTheSamePortsFlashEachDeviceOnce)
{
    ASSERT_TRUE(test::kSubreaper);
    const test::TempDir dir("neld_two_stations");
    // About 3 s an update: the second station asks while the first still holds each device.
    const std::string image = dir.Write("image.neld", sample::MakeImage(2 * kRecords)).string();
    const std::filesystem::path script = dir.Path() / "script";
    std::ofstream(script) << "0.0 plug 1-1\n0.0 plug 1-2\n0.0 plug 1-3\n";
    const std::filesystem::path history = dir.Path() / "history.jsonl";
    test::NeldSpawn spawn;
    spawn.environment = {"NELD_SIMULATE_SCRIPT=" + script.string(), "NELD_SIMULATE_RUN=" + (dir.Path() / "run").string()};
    const std::vector<std::string> arguments = {"--simulate", "--json", "--history", history.string(), "station",
                                                "--retries",  "2",      "--count",   "3",              image};

    NeldRun first(arguments, 0, spawn);
    NeldRun second(arguments, 0, spawn);
    std::map<std::string, std::vector<int>> exits;  // each port's results, both stations'
    for (NeldRun* station : {&first, &second}) {
        for (std::string line; station->ReadLine(line);) {
            const json event = json::parse(line);
            if (event["event"] != "result") continue;
            exits[event["port"]].push_back(event["exit"]);
            EXPECT_EQ(event["attempt"], 1) << line;
        }
        station->Wait();
    }
    EXPECT_FALSE(NeldRun::ChildrenLeft());
    const std::map<std::string, std::vector<int>> expected = {{"1-1", {0, 75}}, {"1-2", {0, 75}}, {"1-3", {0, 75}}};
    for (auto& [port, got] : exits) std::sort(got.begin(), got.end());
    EXPECT_EQ(exits, expected);
    EXPECT_EQ(Lines(history).size(), 6u) << "one line for each station's one attempt at each device";
}

}  // namespace

namespace {

// neld list --watch tells the same plugs and unplugs the station sees, opens
// nothing, and ends on a stop request with its last line.
TEST(ListWatchTest, PlugsAndUnplugsAsTheyHappenUntilStopped)
{
    ASSERT_TRUE(test::kSubreaper);
    const test::TempDir dir("neld_list_watch");
    const std::filesystem::path script = dir.Path() / "script";
    std::ofstream(script) << "0 plug 1-1\n0.3 plug 1-2\n0.6 unplug 1-1\n0.9 plug 1-1\n";
    test::NeldSpawn spawn;
    spawn.environment = {"NELD_SIMULATE_SCRIPT=" + script.string(), "NELD_SIMULATE_RUN=" + (dir.Path() / "run").string()};
    NeldRun watch({"--simulate", "--json", "list", "--watch"}, 0, spawn);
    std::vector<std::string> seen;
    for (std::string line; seen.size() < 4 && watch.ReadLine(line);) {
        const json event = json::parse(line);
        seen.push_back(event["event"].get<std::string>() + " " + event["port"].get<std::string>());
        if (seen.size() == 4) ::kill(watch.Pid(), SIGINT);
    }
    std::string last;
    for (std::string line; watch.ReadLine(line);) last = line;
    const int status = watch.Wait();
    const std::vector<std::string> expected = {"plug 1-1", "plug 1-2", "unplug 1-1", "plug 1-1"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(json::parse(last), json({{"event", "stopped"}, {"exit", 130}}));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130);
}

// A reader that goes away ends the watch, and neld says why on the other stream.
TEST(ListWatchTest, AReaderGoneEndsItWithTheSystemsReason)
{
    ASSERT_TRUE(test::kSubreaper);
    const test::TempDir dir("neld_list_watch_gone");
    const std::filesystem::path script = dir.Path() / "script";
    std::ofstream(script) << "0 plug 1-1\n0.3 plug 1-2\n0.6 plug 1-3\n";
    for (const bool json : {false, true}) {
        test::NeldSpawn spawn;
        spawn.environment = {"NELD_SIMULATE_SCRIPT=" + script.string()};
        spawn.stderrFile = (dir.Path() / "err").string();
        std::vector<std::string> arguments = {"--simulate", "list", "--watch"};
        if (json) arguments.insert(arguments.begin(), "--json");
        NeldRun watch(arguments, 0, spawn);
        std::string line;
        ASSERT_TRUE(watch.ReadLine(line));
        watch.CloseOutput();
        const int status = watch.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 74) << json;
        std::ifstream err(spawn.stderrFile);
        const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_NE(said.find("neld: the output could not be written: "), std::string::npos) << json << said;
    }
}

}  // namespace

namespace {

// The image is pinned at the start: --sha256 refuses a file that does not
// match before any worker, and a file replaced later changes nothing sent.
TEST(StationImageTest, TheImageIsPinnedAndItsDigestChecked)
{
    ASSERT_TRUE(test::kSubreaper);
    const test::TempDir dir("neld_station_image");
    const std::vector<std::uint8_t> bytes = sample::MakeImage(64);
    const std::string image = dir.Write("image.neld", bytes).string();
    const std::filesystem::path script = dir.Path() / "script";
    std::ofstream(script) << "0.5 plug 1-1\n";
    test::NeldSpawn spawn;
    spawn.environment = {"NELD_SIMULATE_SCRIPT=" + script.string()};
    const std::string digest = host::Sha256Hex(*host::Sha256(bytes.data(), bytes.size()));

    NeldRun refused({"--simulate", "--json", "--no-history", "station", "--sha256", std::string(64, '0'), image}, 0, spawn);
    std::string line, last;
    while (refused.ReadLine(line)) last = line;
    const int refusedStatus = refused.Wait();
    EXPECT_TRUE(WIFEXITED(refusedStatus) && WEXITSTATUS(refusedStatus) == 64) << last;
    EXPECT_NE(last.find(digest), std::string::npos) << "says the file's own digest: " << last;

    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::filesystem::path history = dir.Path() / "history.jsonl";
    NeldRun station({"--simulate", "--json", "--history", history.string(), "station", "--sha256", upper, "--count", "1", image},
                    0, spawn);
    ASSERT_TRUE(station.ReadLine(line));
    EXPECT_EQ(json::parse(line)["image"]["sha256"], digest);
    // Replaced before the plug: the worker still sends the bytes read at the start.
    dir.Write("image.neld", sample::MakeImage(3));
    station.ReadToEnd();
    const int status = station.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<json> lines = Lines(history);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["sha256"], digest);
    EXPECT_EQ(lines[0]["code"], 0);
}


// A stdout that takes nothing (a full disk) ends the station as any failed
// output, text or JSON Lines, and says why in the system's words.
TEST(StationOutputTest, AFailedStdoutSaysWhy)
{
    ASSERT_TRUE(test::kSubreaper);
    const test::TempDir dir("neld_station_output");
    const std::string image = dir.Write("image.neld", sample::MakeImage(3)).string();
    const std::filesystem::path script = dir.Path() / "script";
    std::ofstream(script) << "0 plug 1-1\n";
    for (const bool jsonLines : {false, true}) {
        test::NeldSpawn spawn;
        spawn.environment = {"NELD_SIMULATE_SCRIPT=" + script.string()};
        spawn.stdoutFile = "/dev/full";
        spawn.stderrFile = (dir.Path() / "stderr.txt").string();
        std::vector<std::string> arguments{"--simulate", "--no-history", "station", "--count", "1", image};
        if (jsonLines) arguments.insert(arguments.begin(), "--json");
        NeldRun station(arguments, 0, spawn);
        const int status = station.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 74) << jsonLines;
        std::ifstream in(spawn.stderrFile);
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(err.find("neld: the output could not be written: No space left on device"), std::string::npos)
            << jsonLines << ": " << err;
    }
}

}  // namespace
