// Every way a run of the built neld can be stopped from outside (a signal to
// it or to its process group, its reader going away, its --all parent being
// killed) leaves each device recorded exactly once, and no process of ours
// behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "sample/sample_image.h"
#include "temp_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kNeld = NELD_PROGRAM;
// Long enough (about 1 s of real sleeps) to be stopped in the middle.
constexpr std::size_t kRecords = 64;
constexpr unsigned kAllDevices = 4;
// The bound for a stopped run to end, generous for a loaded machine.
constexpr auto kStopBound = std::chrono::milliseconds(2500);
constexpr auto kOrphanPatience = std::chrono::seconds(10);

// Orphaned workers come to this process, so none can slip away unseen.
const bool kSubreaper = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;

// neld in a process group of its own, its stdout on a pipe of ours.
class NeldRun {
public:
    NeldRun(const std::vector<std::string>& arguments, unsigned simulatedDevices)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);

        std::vector<std::string> words{kNeld};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables{"NELD_SIMULATE_DEVICES=" + std::to_string(simulatedDevices)};
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp(*variable, "NELD_", 5) != 0) variables.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        if (posix_spawn(&pid_, kNeld.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(ends[1]);
        output_ = ends[0];
    }
    ~NeldRun()
    {
        CloseOutput();
        if (pid_ > 0) ::kill(-pid_, SIGKILL);  // only after a failed expectation
        ReapAll();
    }
    NeldRun(const NeldRun&) = delete;
    NeldRun& operator=(const NeldRun&) = delete;

    pid_t Pid() const { return pid_; }

    // The next line of its output; false at the end.
    bool ReadLine(std::string& line)
    {
        line.clear();
        for (char c; output_ >= 0;) {
            const ssize_t got = ::read(output_, &c, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return !line.empty();
            if (c == '\n') return true;
            line += c;
        }
        return false;
    }
    void ReadToEnd()
    {
        for (std::string line; ReadLine(line);) {
        }
    }
    void CloseOutput()
    {
        if (output_ >= 0) ::close(output_);
        output_ = -1;
    }

    // Its wait status.
    int Wait()
    {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    // Waits for every other child (orphaned workers); false when one is still
    // there after the patience runs out.
    static bool ReapAll()
    {
        const auto end = Clock::now() + kOrphanPatience;
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(-1, &status, WNOHANG);
            if (done < 0) return errno == ECHILD;
            if (done == 0 && Clock::now() > end) return false;
            if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // True while some child of ours is still running.
    static bool ChildrenLeft()
    {
        int status = 0;
        return ::waitpid(-1, &status, WNOHANG) >= 0;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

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

enum class Mode { Single, Each, All };
enum class Stop { Interrupt, Terminate, HangUp, ReaderGone };
enum class Target { Process, Group };

struct Row {
    Mode mode;
    Stop stop;
    Target target;  // for a signal: to neld alone, or to its whole process group
};

std::string NameOf(const ::testing::TestParamInfo<Row>& info)
{
    const char* modes[] = {"Single", "Each", "All"};
    const char* stops[] = {"Sigint", "Sigterm", "Sighup", "ReaderGone"};
    const Row& row = info.param;
    std::string name = std::string(modes[static_cast<int>(row.mode)]) + stops[static_cast<int>(row.stop)];
    if (row.stop != Stop::ReaderGone) name += row.target == Target::Group ? "ToGroup" : "ToProcess";
    return name;
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (const Mode mode : {Mode::Single, Mode::Each, Mode::All}) {
        for (const Stop stop : {Stop::Interrupt, Stop::Terminate, Stop::HangUp, Stop::ReaderGone}) {
            rows.push_back({mode, stop, Target::Process});
            // The --all parent alone, above, and with its workers.
            if (mode == Mode::All && stop != Stop::ReaderGone) rows.push_back({mode, stop, Target::Group});
        }
    }
    return rows;
}

int SignalOf(Stop stop)
{
    switch (stop) {
    case Stop::Interrupt: return SIGINT;
    case Stop::Terminate: return SIGTERM;
    case Stop::HangUp: return SIGHUP;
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
    std::vector<std::string> arguments{"--simulate", "--json", "--history", history.string(), "update"};
    if (row.mode == Mode::Each) arguments.push_back("--each");
    if (row.mode == Mode::All) arguments.push_back("--all");
    arguments.push_back(image);
    const unsigned devices = row.mode == Mode::All ? kAllDevices : 1;

    NeldRun run(arguments, devices);
    ASSERT_GT(run.Pid(), 0);
    std::string first;
    ASSERT_TRUE(run.ReadLine(first)) << "no progress";
    const auto stopped = Clock::now();
    if (row.stop == Stop::ReaderGone) {
        run.CloseOutput();
    } else {
        ::kill(row.target == Target::Group ? -run.Pid() : run.Pid(), SignalOf(row.stop));
        run.ReadToEnd();
    }
    const int status = run.Wait();
    const auto took = Clock::now() - stopped;

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), row.stop == Stop::ReaderGone ? 74 : 130);
    if (row.stop != Stop::ReaderGone) {
        EXPECT_LT(took, kStopBound);
    }
    EXPECT_FALSE(NeldRun::ChildrenLeft()) << "a worker outlived its parent";
    ExpectEachDeviceRecordedOnce(history, devices);
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndStop, StopTest, ::testing::ValuesIn(Rows()), NameOf);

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
        if (!c.parent) run.ReadToEnd();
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
TEST(StopWaitTest, AWaitOfTwoSecondsEndsWithinTwoAndAHalf)
{
    const test::TempDir dir("neld_stop_wait");
    const std::string image = dir.Write("image.neld", sample::MakeImage(1)).string();
    const auto started = Clock::now();
    NeldRun run({"--simulate", "--no-history", "--wait=2", "--id", "000000000000000000000000", "update", image}, 64);
    ASSERT_GT(run.Pid(), 0);
    run.ReadToEnd();
    const int status = run.Wait();
    const auto took = Clock::now() - started;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 124);
    EXPECT_LE(took, kStopBound);
}

}  // namespace
