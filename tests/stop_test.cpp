// Every way a run of the built neld can be stopped from outside (a signal to
// it or to its process group, its reader going away, its --all parent being
// killed) leaves each device recorded exactly once, and no process of ours
// behind.
#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/stop_repeats.h"
#include "neld_process.h"
#include "sample/sample_image.h"
#include "temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough (about 1 s of real sleeps) to be stopped in the middle.
constexpr std::size_t kRecords = 64;
constexpr unsigned kAllDevices = 4;
constexpr auto kOrphanPatience = std::chrono::seconds(10);
// Within a millisecond, as a hang-up's two signals come.
constexpr auto kRepeatGap = std::chrono::microseconds(500);

using test::NeldRun;
using test::kSubreaper;

// Every history line, each of which must be a JSON object.
std::vector<nlohmann::json> HistoryOf(const std::filesystem::path& file)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(entry.is_object()) << "not a record: " << line;
        lines.push_back(entry);
    }
    return lines;
}

void ExpectEachDeviceRecordedOnce(const std::filesystem::path& history, unsigned devices)
{
    const std::vector<nlohmann::json> lines = HistoryOf(history);
    std::set<std::string> paths;
    for (const auto& line : lines)
        if (line.is_object() && line["path"].is_string()) paths.insert(line["path"].get<std::string>());
    EXPECT_EQ(lines.size(), devices);
    EXPECT_EQ(paths.size(), devices);
}

enum class Mode { Single, Each, All, Station };
// The twice forms send the signal again at once, well within a millisecond:
// a hang-up's two signals, or Ctrl-C reaching the group twice.
enum class Stop { Interrupt, Terminate, HangUp, ReaderGone, InterruptTwice, HangUpTwice };
enum class Target { Process, Group };

struct Row {
    Mode mode;
    Stop stop;
    Target target;  // for a signal: to neld alone, or to its whole process group
};

std::string NameOf(const ::testing::TestParamInfo<Row>& info)
{
    const char* modes[] = {"Single", "Each", "All", "Station"};
    const char* stops[] = {"Sigint", "Sigterm", "Sighup", "ReaderGone", "SigintTwice", "SighupTwice"};
    const Row& row = info.param;
    std::string name = std::string(modes[static_cast<int>(row.mode)]) + stops[static_cast<int>(row.stop)];
    if (row.stop != Stop::ReaderGone) name += row.target == Target::Group ? "ToGroup" : "ToProcess";
    return name;
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (const Mode mode : {Mode::Single, Mode::Each, Mode::All, Mode::Station}) {
        for (const Stop stop : {Stop::Interrupt, Stop::Terminate, Stop::HangUp, Stop::ReaderGone}) {
            rows.push_back({mode, stop, Target::Process});
            // neld alone, above (for --all its parent alone), and its whole group.
            if (stop != Stop::ReaderGone) rows.push_back({mode, stop, Target::Group});
        }
        for (const Stop stop : {Stop::InterruptTwice, Stop::HangUpTwice})
            for (const Target target : {Target::Process, Target::Group}) rows.push_back({mode, stop, target});
    }
    return rows;
}

int SignalOf(Stop stop)
{
    switch (stop) {
    case Stop::Interrupt:
    case Stop::InterruptTwice: return SIGINT;
    case Stop::Terminate: return SIGTERM;
    case Stop::HangUp:
    case Stop::HangUpTwice: return SIGHUP;
    case Stop::ReaderGone: break;
    }
    return 0;
}

class StopTest : public ::testing::TestWithParam<Row> {};

TEST_P(StopTest, EachDeviceIsRecordedOnceAndNothingOutlivesTheRun)
{
    ASSERT_TRUE(kSubreaper);
    const Row row = GetParam();
    const test::TempDir dir("neld_stop");
    const std::string image = dir.Write("image.neld", sample::MakeImage(kRecords)).string();
    const std::filesystem::path history = dir.Path() / "history.jsonl";
    std::vector<std::string> arguments{"--simulate", "--json", "--history", history.string(),
                                       row.mode == Mode::Station ? "station" : "update"};
    if (row.mode == Mode::Each) arguments.push_back("--each");
    if (row.mode == Mode::All) arguments.push_back("--all");
    arguments.push_back(image);
    const unsigned devices = row.mode == Mode::All || row.mode == Mode::Station ? kAllDevices : 1;

    NeldRun run(arguments, devices);
    ASSERT_GT(run.Pid(), 0);
    std::string first;
    ASSERT_TRUE(run.ReadLine(first)) << "no progress";
    // The station tells of itself and its plugs first: it is stopped once every port is updating.
    for (std::set<std::string> updating; row.mode == Mode::Station && updating.size() < devices;) {
        const auto event = nlohmann::json::parse(first, nullptr, false);
        if (event.is_object() && event.value("event", "") == "progress") updating.insert(event.value("port", ""));
        if (updating.size() < devices) {
            ASSERT_TRUE(run.ReadLine(first)) << "not every port updated";
        }
    }
    if (row.stop == Stop::ReaderGone) {
        run.CloseOutput();
    } else {
        const pid_t to = row.target == Target::Group ? -run.Pid() : run.Pid();
        ::kill(to, SignalOf(row.stop));
        if (row.stop == Stop::InterruptTwice || row.stop == Stop::HangUpTwice) {
            // Long enough for the first to be taken, as a second one pending would merge with it.
            std::this_thread::sleep_for(kRepeatGap);
            ::kill(to, SignalOf(row.stop));
        }
        run.ReadToEnd();
    }
    const int status = run.Wait();

    // How soon it ends is bench/run's figure; here, that it stopped and said so.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), row.stop == Stop::ReaderGone ? 74 : 130);
    EXPECT_FALSE(NeldRun::ChildrenLeft()) << "a worker outlived its parent";
    ExpectEachDeviceRecordedOnce(history, devices);
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndStop, StopTest, ::testing::ValuesIn(Rows()), NameOf);

// The terminal closing under a run (a dropped ssh session, a closed
// window): the kernel hangs up the session's foreground group, and the shell
// may pass on a hang-up of its own at once. Every device is recorded once,
// neld ends as interrupted rather than by the signal, and nothing is left.
TEST(StopHangUpTest, ClosingTheTerminalRecordsEachDeviceOnce)
{
    ASSERT_TRUE(kSubreaper);
    for (const Mode mode : {Mode::Single, Mode::Each, Mode::All}) {
        for (const bool shellToo : {false, true}) {
            const std::string row = std::to_string(static_cast<int>(mode)) + (shellToo ? " and the shell's" : "");
            const test::TempDir dir("neld_hang_up");
            const std::string image = dir.Write("image.neld", sample::MakeImage(kRecords)).string();
            const std::filesystem::path history = dir.Path() / "history.jsonl";
            std::vector<std::string> words{test::kNeld, "--simulate", "--history", history.string(), "update"};
            if (mode == Mode::Each) words.push_back("--each");
            if (mode == Mode::All) words.push_back("--all");
            words.push_back(image);
            const unsigned devices = mode == Mode::All ? kAllDevices : 1;
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            std::vector<std::string> variables{"NELD_SIMULATE_DEVICES=" + std::to_string(devices), "TERM=xterm"};
            for (char** variable = environ; *variable != nullptr; ++variable)
                if (std::strncmp(*variable, "NELD_", 5) != 0 && std::strncmp(*variable, "TERM=", 5) != 0)
                    variables.emplace_back(*variable);
            std::vector<char*> envp;
            for (std::string& variable : variables) envp.push_back(variable.data());
            envp.push_back(nullptr);

            int terminal = -1;
            const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
            if (pid == 0) {
                execve(argv[0], argv.data(), envp.data());
                _exit(127);
            }
            ASSERT_GT(pid, 0) << row;
            // Under way once its progress shows.
            std::string shown;
            char buffer[256];
            for (ssize_t n; shown.find('%') == std::string::npos && (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
                shown.append(buffer, static_cast<std::size_t>(n));
            if (shellToo) {
                ::kill(-pid, SIGHUP);
                std::this_thread::sleep_for(kRepeatGap);
            }
            ::close(terminal);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid) << row;
            ASSERT_TRUE(WIFEXITED(status)) << row << ": ended by signal " << WTERMSIG(status) << "; " << shown;
            EXPECT_EQ(WEXITSTATUS(status), 130) << row;
            EXPECT_TRUE(NeldRun::ReapAll()) << row << ": a worker outlived its parent";
            ExpectEachDeviceRecordedOnce(history, devices);
        }
    }
}

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...; comm may hold spaces, so read after its ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// SIGKILL, to the --all parent or to one worker alone. With the parent gone
// its workers stop as on a stop request and record their own devices; a
// worker gone is recorded by its parent, and the others go on to the end.
TEST(StopKillTest, WhoeverSurvivesRecordsEachDeviceOnce)
{
    ASSERT_TRUE(kSubreaper);
    struct Case {
        bool parent;  // else one worker
        std::multiset<int> codes;
    };
    const Case cases[] = {
        {true, {32, 32, 32, 32}},
        {false, {0, 0, 0, 128 + SIGKILL}},
    };
    for (const Case& c : cases) {
        const test::TempDir dir(c.parent ? "neld_kill_parent" : "neld_kill_worker");
        const std::string image = dir.Write("image.neld", sample::MakeImage(kRecords)).string();
        const std::filesystem::path history = dir.Path() / "history.jsonl";
        NeldRun run({"--simulate", "--json", "--history", history.string(), "update", "--all", image}, kAllDevices);
        ASSERT_GT(run.Pid(), 0);
        std::string first;
        ASSERT_TRUE(run.ReadLine(first)) << "no progress";
        const std::vector<pid_t> workers = ChildrenOf(run.Pid());
        ASSERT_EQ(workers.size(), kAllDevices);
        ::kill(c.parent ? run.Pid() : workers.front(), SIGKILL);
        std::vector<nlohmann::json> events;
        if (!c.parent)
            for (std::string line; run.ReadLine(line);) events.push_back(nlohmann::json::parse(line, nullptr, false));
        const int status = run.Wait();
        if (c.parent) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL) << status;
        }
        EXPECT_TRUE(NeldRun::ReapAll()) << "a worker did not end";
        ExpectEachDeviceRecordedOnce(history, kAllDevices);
        std::multiset<int> codes;
        for (const auto& line : HistoryOf(history)) codes.insert(line.value("code", -1));
        EXPECT_EQ(codes, c.codes) << (c.parent ? "parent killed" : "worker killed");
        if (c.parent) continue;
        // The killed worker is told and recorded as fully as the others.
        for (const auto& line : HistoryOf(history)) {
            if (line.value("code", -1) != 128 + SIGKILL) continue;
            EXPECT_GT(line.value("seconds", 0.0), 0.0) << line;
        }
        unsigned killed = 0;
        for (const auto& event : events) {
            if (!event.is_object() || event.value("event", "") != "device" || event.value("exit", -1) != 128 + SIGKILL)
                continue;
            ++killed;
            for (const char* key : {"image", "size", "sha256", "code", "result", "seconds"})
                EXPECT_TRUE(event.contains(key)) << key << " missing: " << event;
            EXPECT_NE(event.value("result", "").find("ended by signal 9 (SIGKILL)"), std::string::npos) << event;
        }
        EXPECT_EQ(killed, 1u);
    }
}

// An --all worker killed after it wrote its history line and before it sent
// its result: its own line stands for it, so each device is recorded once and
// the run, whose every update went through, succeeded.
TEST(StopKillTest, AWorkerKilledBetweenItsRecordAndItsResultIsRecordedOnce)
{
    ASSERT_TRUE(kSubreaper);
    const test::TempDir dir("neld_kill_window");
    const std::string image = dir.Write("image.neld", sample::MakeImage(2)).string();
    const std::filesystem::path history = dir.Path() / "history.jsonl";
    for (const bool json : {false, true}) {
        std::filesystem::remove(history);
        std::vector<std::string> arguments{"--simulate", "--history", history.string(), "update", "--all", image};
        if (json) arguments.insert(arguments.begin(), "--json");
        test::NeldSpawn spawn;
        spawn.environment = {std::string("LD_PRELOAD=") + NELD_KILLED_AFTER_RECORD, "ASAN_OPTIONS=verify_asan_link_order=0"};
        NeldRun run(arguments, kAllDevices, spawn);
        ASSERT_GT(run.Pid(), 0);
        std::vector<nlohmann::json> events;
        for (std::string line; run.ReadLine(line);) events.push_back(nlohmann::json::parse(line, nullptr, false));
        const int status = run.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << json;
        EXPECT_EQ(WEXITSTATUS(status), 0) << json;
        EXPECT_TRUE(NeldRun::ReapAll());
        ExpectEachDeviceRecordedOnce(history, kAllDevices);
        for (const auto& line : HistoryOf(history)) EXPECT_EQ(line.value("code", -1), 0) << line;
        if (!json) continue;
        unsigned devices = 0;
        for (const auto& event : events) {
            if (!event.is_object() || event.value("event", "") != "device") continue;
            ++devices;
            EXPECT_EQ(event.value("exit", -1), 0) << event;
            EXPECT_EQ(event.value("result", ""), "update succeeded") << event;
        }
        EXPECT_EQ(devices, kAllDevices);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().value("event", ""), "summary");
    }
}

// Workers that cannot be started (too few descriptors for their pipes) are
// told with the system's reason and a status of their own, never taken for
// an update's code, and recorded once each; the others go on.
TEST(StopKillTest, AWorkerThatCannotBeStartedIsToldWhyAndRecordedOnce)
{
    ASSERT_TRUE(kSubreaper);
    constexpr unsigned kManyDevices = 64;
    constexpr rlim_t kFewFiles = 40;
    const test::TempDir dir("neld_not_started");
    const std::string image = dir.Write("image.neld", sample::MakeImage(1)).string();
    const std::filesystem::path history = dir.Path() / "history.jsonl";
    test::NeldSpawn spawn;
    spawn.openFilesLimit = kFewFiles;
    NeldRun run({"--simulate", "--json", "--history", history.string(), "update", "--all", image}, kManyDevices, spawn);
    ASSERT_GT(run.Pid(), 0);
    unsigned notStarted = 0;
    for (std::string line; run.ReadLine(line);) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object() || event.value("event", "") != "device" || event.value("exit", -1) != 126) continue;
        ++notStarted;
        EXPECT_EQ(event.value("result", ""), "the worker could not be started: Too many open files") << event;
    }
    const int status = run.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 126);
    EXPECT_GT(notStarted, 0u);
    EXPECT_LT(notStarted, kManyDevices);
    EXPECT_TRUE(NeldRun::ReapAll());
    ExpectEachDeviceRecordedOnce(history, kManyDevices);
    unsigned recordedNotStarted = 0;
    for (const auto& line : HistoryOf(history)) recordedNotStarted += line.value("code", -1) == 126 ? 1 : 0;
    EXPECT_EQ(recordedNotStarted, notStarted);
}

// A worker that hangs (stopped, here) is ended once it has shown no progress
// for the stall limit, or soon after a stop request the parent handed on,
// and is recorded; the others go on, or stop, as they would.
TEST(StopKillTest, AHungWorkerIsEndedAndRecorded)
{
    ASSERT_TRUE(kSubreaper);
    struct Row {
        const char* name;
        std::vector<std::string> stall;
        bool interrupt;  // the parent, once the worker hangs
        int exit;
        std::multiset<int> codes;
    };
    const Row rows[] = {
        {"no progress for 1 s", {"--stall", "1"}, false, 70, {0, 0, 0, 70}},
        {"a stop while it hangs", {}, true, 130, {32, 32, 32, 70}},
    };
    for (const Row& row : rows) {
        const test::TempDir dir("neld_hung_worker");
        const std::string image = dir.Write("image.neld", sample::MakeImage(kRecords)).string();
        const std::filesystem::path history = dir.Path() / "history.jsonl";
        std::vector<std::string> arguments{"--simulate", "--json", "--history", history.string(), "update", "--all"};
        arguments.insert(arguments.end(), row.stall.begin(), row.stall.end());
        arguments.push_back(image);
        NeldRun run(arguments, kAllDevices);
        ASSERT_GT(run.Pid(), 0);
        std::string first;
        ASSERT_TRUE(run.ReadLine(first)) << "no progress";
        const std::vector<pid_t> workers = ChildrenOf(run.Pid());
        ASSERT_EQ(workers.size(), kAllDevices);
        ::kill(workers.front(), SIGSTOP);
        if (row.interrupt) ::kill(run.Pid(), SIGINT);
        std::string last;
        for (std::string line; run.ReadLine(line);) last = line;
        const int status = run.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << row.name;
        EXPECT_EQ(WEXITSTATUS(status), row.exit) << row.name;
        EXPECT_TRUE(NeldRun::ReapAll()) << row.name;
        ExpectEachDeviceRecordedOnce(history, kAllDevices);
        std::multiset<int> codes;
        for (const auto& line : HistoryOf(history)) {
            codes.insert(line.value("code", -1));
            if (line.value("code", -1) != 70) continue;
            EXPECT_NE(line.value("result", "").find("the worker was ended: it "), std::string::npos) << line;
        }
        EXPECT_EQ(codes, row.codes) << row.name;
        const auto summary = nlohmann::json::parse(last, nullptr, false);
        EXPECT_TRUE(summary.is_object() && summary.value("event", "") == "summary") << last;
    }
}

// The station ended at once (killed, or Ctrl-C pressed again) while one of
// its workers is held by a device that answers nothing: that worker ends too,
// releasing its port, and records its device itself; the other port's result
// stands.
TEST(StopKillTest, AWorkerHeldByItsDeviceEndsWithItsParent)
{
    ASSERT_TRUE(kSubreaper);
    struct Row {
        const char* name;
        std::vector<int> signals;  // to the station alone, a person's pause apart
    };
    const Row rows[] = {
        {"killed", {SIGKILL}},
        {"Ctrl-C twice", {SIGINT, SIGINT}},
    };
    // Longer than two presses of a key are taken as one.
    constexpr auto kSecondPress = std::chrono::milliseconds(host::STOP_REPEAT_WINDOW_MS + 100);
    for (const Row& row : rows) {
        const test::TempDir dir("neld_kill_held");
        const std::string image = dir.Write("image.neld", sample::MakeImage(kRecords)).string();
        const std::filesystem::path history = dir.Path() / "history.jsonl";
        const std::filesystem::path script = dir.Path() / "script";
        std::ofstream(script) << "0 plug 1-1 hang-at 3\n0 plug 1-2\n";
        test::NeldSpawn spawn;
        spawn.environment = {"NELD_SIMULATE_SCRIPT=" + script.string(), "NELD_SIMULATE_RUN=" + (dir.Path() / "run").string()};
        NeldRun run({"--simulate", "--json", "--history", history.string(), "station", image}, 0, spawn);
        ASSERT_GT(run.Pid(), 0);
        // 1-1 hangs at its third step, long before 1-2 is done.
        bool held = false;
        for (std::string line; !held && run.ReadLine(line);) {
            const auto event = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(event.value("event", "") == "result" && event.value("port", "") == "1-1") << line;
            held = event.value("event", "") == "result" && event.value("port", "") == "1-2";
        }
        ASSERT_TRUE(held) << row.name;
        for (std::size_t i = 0; i < row.signals.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(kSecondPress);
            ::kill(run.Pid(), row.signals[i]);
        }
        run.ReadToEnd();
        const int status = run.Wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signals.back()) << row.name << ": " << status;
        EXPECT_TRUE(NeldRun::ReapAll()) << row.name << ": the held worker outlived its parent";
        ExpectEachDeviceRecordedOnce(history, 2);
        std::map<std::string, int> codes;
        for (const auto& line : HistoryOf(history)) codes[line.value("port", "")] = line.value("code", -1);
        const std::map<std::string, int> expected = {{"1-1", 32}, {"1-2", 0}};
        EXPECT_EQ(codes, expected) << row.name;
    }
}

// True once the process notes `signal` instead of taking its default action,
// within the patience.
bool CatchesSignal(pid_t pid, int signal)
{
    const auto end = Clock::now() + kOrphanPatience;
    while (Clock::now() < end) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) != 0) continue;
            const unsigned long long caught = std::stoull(line.substr(std::strlen("SigCgt:")), nullptr, 16);
            if ((caught >> (signal - 1)) & 1ULL) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A stop request ends every command's wait for a device, with the status
// and the JSON of an interrupted wait, however the stop is asked for.
TEST(StopWaitTest, AStopEndsTheWaitOfEveryCommand)
{
    const test::TempDir dir("neld_stop_waiting");
    const std::string image = dir.Write("image.neld", sample::MakeImage(1)).string();
    for (const std::vector<std::string>& command : {std::vector<std::string>{"id"}, {"update", image}}) {
        for (const Stop stop : {Stop::Interrupt, Stop::Terminate, Stop::HangUp}) {
            const std::string row = command.front() + " " + std::to_string(SignalOf(stop));
            std::vector<std::string> arguments{"--simulate", "--json", "--no-history", "--wait"};
            arguments.insert(arguments.end(), command.begin(), command.end());
            NeldRun run(arguments, 0);
            ASSERT_GT(run.Pid(), 0);
            ASSERT_TRUE(CatchesSignal(run.Pid(), SignalOf(stop))) << row;
            ::kill(run.Pid(), SignalOf(stop));
            std::string last;
            for (std::string line; run.ReadLine(line);) last = line;
            const int status = run.Wait();
            ASSERT_TRUE(WIFEXITED(status)) << row << ": ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), 130) << row;
            const auto document = nlohmann::json::parse(last, nullptr, false);
            EXPECT_TRUE(document.is_object() && document["exit"] == 130) << row << ": " << last;
        }
    }
}

// The wait is wall-clock time, however long each lookup takes: here every
// lookup asks 64 devices for their identifiers.
TEST(StopWaitTest, AWaitThatMatchesNothingEndsWithItsStatus)
{
    const test::TempDir dir("neld_stop_wait");
    const std::string image = dir.Write("image.neld", sample::MakeImage(1)).string();
    NeldRun run({"--simulate", "--no-history", "--wait=2", "--id", "000000000000000000000000", "update", image}, 64);
    ASSERT_GT(run.Pid(), 0);
    run.ReadToEnd();
    const int status = run.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 124);
}

}  // namespace
