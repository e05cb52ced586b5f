// The built neld itself, run as separate processes: its workers, its parallel
// mode over simulated devices, and the command lines that start them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#if defined(__linux__)
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <nlohmann/json.hpp>

#if defined(__linux__)
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "cli/station/worker_orders.h"
#include "host/digests.h"
#include "host/processes.h"
#include "sample/sample_image.h"
#include "temp_dir.h"

namespace {

// Set by the build: the neld program next to these tests.
const std::filesystem::path kNeld = NELD_PROGRAM;

void SetEnvironment(const char* name, const char* value)
{
#if defined(_WIN32)
    _putenv_s(name, value);
#else
    if (value[0] == '\0') unsetenv(name);
    else setenv(name, value, 1);
#endif
}

struct Finished {
    std::vector<std::string> lines;
    int status = host::CHILD_NOT_STARTED;
};

Finished RunNeld(const std::vector<std::string>& arguments)
{
    host::ChildProcess child(kNeld, arguments);
    Finished finished;
    EXPECT_TRUE(child.Started());
    for (std::string line; child.ReadLine(line);) finished.lines.push_back(line);
    finished.status = child.Wait().Status();
    return finished;
}

TEST(CommandLineTest, QuotingGivesEachArgumentBackWhole)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"plain", u"plain"},
        {u"", u"\"\""},
        {u"two words", u"\"two words\""},
        {u"say \"hi\"", u"\"say \\\"hi\\\"\""},
        {u"C:\\dir\\", u"C:\\dir\\"},
        {u"C:\\my dir\\", u"\"C:\\my dir\\\\\""},
        {u"a\\\\\"b", u"\"a\\\\\\\\\\\"b\""},
        {u"\\\\?\\hid#vid_0912&pid_a077#7&1a2b&0&0000#{4d1e}", u"\\\\?\\hid#vid_0912&pid_a077#7&1a2b&0&0000#{4d1e}"},
        {u"tab\there", u"\"tab\there\""},
    };
    for (const auto& [argument, quoted] : cases) EXPECT_EQ(host::QuotedArgument(argument), quoted);
    EXPECT_EQ(host::QuotedCommandLine({u"neld.exe", u"update", u"my image.neld"}), u"neld.exe update \"my image.neld\"");
}

TEST(ChildProcessTest, AWorkerGetsItsArgumentsWholeAndReportsItsStatus)
{
    const test::TempDir dir("neld_child");
    const std::string image = dir.Write("two  spaces & caret^ (odd).neld", sample::MakeImage(1)).string();
    const Finished checked = RunNeld({"--json", "check", image});
    ASSERT_EQ(checked.lines.size(), 1u);
    const auto document = nlohmann::json::parse(checked.lines[0]);
    EXPECT_EQ(document["image"], image);
    EXPECT_EQ(document["well_formed"], true);
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(RunNeld({"--json", "check", image + ".missing"}).status, 66);
}

// A worker's role and orders are not taken from the environment alone:
// the key there must come again on the input, from the parent that made it.
TEST(ChildProcessTest, AWorkersOrdersComeOnlyWithTheKeyOnItsInput)
{
    const test::TempDir dir("neld_worker_key");
    const std::string image = dir.Write("sample.neld", sample::MakeImage(1)).string();
    const std::string history = (dir.Path() / "history.jsonl").string();
    const cli::WorkerOrders golden{"GOLDEN-v9.neld", false, 0};
    struct Case {
        const char* key;
        std::string input;
        int status;
    };
    const Case cases[] = {
        {"made", "", 64},
        {"made", cli::WorkerOrdersLine("forged", golden), 64},
        {"made", "{\"key\":\"made\"}\n", 64},
        {"made", cli::WorkerOrdersLine("made", golden), 0},
    };
    for (const Case& c : cases) {
        host::ChildProcess worker(kNeld, {"--simulate", "--history", history, "update", image},
                                  host::ChildVariable{cli::WORKER_VARIABLE, c.key});
        ASSERT_TRUE(worker.Started());
        EXPECT_TRUE(worker.WriteInput(c.input));
        // A worker's input ending is its parent asking it to stop.
        if (c.status != 0) worker.CloseInput();
        std::string said;
        for (std::string line; worker.ReadLine(line);) said += line + "\n";
        EXPECT_EQ(worker.Wait().Status(), c.status) << c.input << said;
        if (c.status != 0) {
            EXPECT_NE(said.find("no `neld update --all` started this process as its worker"), std::string::npos) << said;
        }
    }
    std::ifstream records(history);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(records, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 1u) << "only the worker its parent told is recorded";
    EXPECT_EQ(lines[0]["image"], "GOLDEN-v9.neld");
}

#if defined(__linux__)
// A group's stop can reach a worker before it could catch one (still loading,
// reading its orders): it is held until the worker can, and taken as a stop,
// so the worker records its device instead of dying of the signal.
TEST(ChildProcessTest, AStopThatComesBeforeTheChildCanCatchItIsStillAStop)
{
    const test::TempDir dir("neld_early_stop");
    const std::string image = dir.Write("sample.neld", sample::MakeImage(1)).string();
    const std::string history = (dir.Path() / "history.jsonl").string();
    for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        host::ChildProcess child(kNeld, {"--simulate", "--history", history, "update", image});
        ASSERT_TRUE(child.Started());
        // Its parent knows it by its own thread's list of children.
        std::ifstream children("/proc/self/task/" + std::to_string(::gettid()) + "/children");
        pid_t pid = 0;
        ASSERT_TRUE(children >> pid);
        ::kill(pid, stop);
        std::string said;
        for (std::string line; child.ReadLine(line);) said += line + "\n";
        const host::ChildEnd end = child.Wait();
        EXPECT_EQ(end.signal, 0) << stop << said;
        EXPECT_EQ(end.Status(), 130) << stop << said;
    }
    std::ifstream records(history);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(records, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_EQ(line["code"], 32);
}
#endif

TEST(ChildProcessTest, AProgramThatCannotStartSaysSo)
{
    host::ChildProcess child(kNeld.parent_path() / "no-such-program", {});
    EXPECT_FALSE(child.Started());
    std::string line;
    EXPECT_FALSE(child.ReadLine(line));
    const host::ChildEnd end = child.Wait();
    EXPECT_EQ(end.Status(), host::CHILD_NOT_STARTED);
    EXPECT_FALSE(end.notStarted.empty()) << "the system's reason";
}

// N devices, one worker process each, all at once: every device is updated,
// each by its own worker, and the parent records each in the history.
TEST(ParallelUpdateTest, EveryDeviceIsUpdatedByAWorkerOfItsOwn)
{
    constexpr int kDevices = 5;
    const test::TempDir dir("neld_all");
    const std::string image = dir.Write("image.neld", sample::MakeImage(2)).string();
    const std::string history = (dir.Path() / "history.jsonl").string();
    SetEnvironment("NELD_SIMULATE_DEVICES", std::to_string(kDevices).c_str());
    const Finished all = RunNeld({"--simulate", "--json", "--history", history, "update", "--all", image});
    SetEnvironment("NELD_SIMULATE_DEVICES", "");
    EXPECT_EQ(all.status, 0);

    std::set<std::string> updatedPaths, updatedIds;
    int summaries = 0;
    for (const std::string& line : all.lines) {
        const auto event = nlohmann::json::parse(line);
        if (event["event"] == "device") {
            EXPECT_EQ(event["code"], 0) << line;
            updatedPaths.insert(event["path"].get<std::string>());
            updatedIds.insert(event["id"].get<std::string>());
        }
        if (event["event"] == "summary") {
            ++summaries;
            EXPECT_EQ(event["devices"], kDevices);
            EXPECT_EQ(event["exit"], 0);
        }
    }
    EXPECT_EQ(updatedPaths.size(), std::size_t{kDevices});
    EXPECT_EQ(updatedIds.size(), std::size_t{kDevices});
    EXPECT_EQ(summaries, 1);

    std::ifstream in(history);
    std::set<std::string> recorded;
    for (std::string line; std::getline(in, line);) recorded.insert(nlohmann::json::parse(line)["id"].get<std::string>());
    EXPECT_EQ(recorded, updatedIds);
}

TEST(ParallelUpdateTest, AnImageThatCannotBeSentStartsNoWorker)
{
    const test::TempDir dir("neld_all_fail");
    const std::string malformed = dir.Write("short.neld", std::vector<std::uint8_t>(40)).string();
    EXPECT_EQ(RunNeld({"--simulate", "--no-history", "update", "--all", malformed}).status, 16);
    EXPECT_EQ(RunNeld({"--simulate", "--trace", (dir.Path() / "t").string(), "update", "--all", malformed}).status, 64);
}

// The parent chose each worker's device; a selection left in the environment,
// which the command line overrode, is not applied again by the workers.
TEST(ParallelUpdateTest, AWorkerTakesNoSelectionFromTheEnvironment)
{
    const test::TempDir dir("neld_all_env");
    const std::string image = dir.Write("image.neld", sample::MakeImage(2)).string();
    SetEnvironment("NELD_SIMULATE_DEVICES", "2");
    SetEnvironment("NELD_PORT", "9-9");
    const Finished all = RunNeld({"--simulate", "--json", "--no-history", "--port", "1-2", "update", "--all", image});
    SetEnvironment("NELD_PORT", "");
    SetEnvironment("NELD_SIMULATE_DEVICES", "");
    EXPECT_EQ(all.status, 0);
    std::vector<std::string> updatedPorts;
    for (const std::string& line : all.lines) {
        const auto event = nlohmann::json::parse(line);
        if (event["event"] == "device" && event["code"] == 0) updatedPorts.push_back(event["port"].get<std::string>());
    }
    EXPECT_EQ(updatedPorts, std::vector<std::string>{"1-2"});
}

// The workers are given the image as the user named it; a name that begins
// with '-' must not become an option of theirs.
TEST(ParallelUpdateTest, AnImageNamedLikeAnOptionReachesEveryWorker)
{
    const test::TempDir dir("neld_all_dash");
    dir.Write("-image.neld", sample::MakeImage(2));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    SetEnvironment("NELD_SIMULATE_DEVICES", "2");
    const Finished all = RunNeld({"--simulate", "--no-history", "update", "--all", "--", "-image.neld"});
    SetEnvironment("NELD_SIMULATE_DEVICES", "");
    std::filesystem::current_path(before);
    EXPECT_EQ(all.status, 0);
}

#if defined(__linux__)
// neld's argument vector for execve, built before a fork: the child only uses it.
class NeldArgv {
public:
    explicit NeldArgv(const std::vector<std::string>& arguments) : words_(arguments)
    {
        pointers_.push_back(program_.data());
        for (std::string& word : words_) pointers_.push_back(word.data());
        pointers_.push_back(nullptr);
    }
    const char* Program() const { return program_.c_str(); }
    char** Get() { return pointers_.data(); }

private:
    std::string program_ = kNeld.string();
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// What neld wrote to a terminal `columns` wide, as the terminal received it,
// with `extra` added to this process's environment.
std::string RunOnTerminal(const std::vector<std::string>& arguments, unsigned short columns,
                          const std::vector<std::string>& extra)
{
    std::vector<std::string> environment = extra;
    for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    NeldArgv argv(arguments);

    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = columns;
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid == 0) {
        execve(argv.Program(), argv.Get(), envp.data());
        _exit(127);
    }
    EXPECT_GT(pid, 0);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    return output;
}

// The widest run of characters between two line starts, escape sequences left out.
std::size_t WidestLine(const std::string& output)
{
    std::size_t widest = 0, width = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
            for (i += 2; i < output.size() && !(output[i] >= '@' && output[i] <= '~'); ++i) {
            }
            continue;
        }
        width = output[i] == '\r' || output[i] == '\n' ? 0 : width + 1;
        widest = std::max(widest, width);
    }
    return widest;
}

TEST(ParallelUpdateTest, TheDisplayFitsANarrowTerminalAndADumbOneGetsPlainLines)
{
    constexpr unsigned short kColumns = 40;
    const test::TempDir dir("neld_all_terminal");
    const std::string image = dir.Write("image.neld", sample::MakeImage(2)).string();
    const std::vector<std::string> arguments = {"--simulate", "--no-history", "update", "--all", image};
    const std::string shown = RunOnTerminal(arguments, kColumns, {"NELD_SIMULATE_DEVICES=3", "TERM=xterm"});
    EXPECT_LT(WidestLine(shown), kColumns) << shown;
    for (const char* port : {"1-1", "1-2", "1-3"}) EXPECT_NE(shown.find(port), std::string::npos) << shown;
    EXPECT_NE(shown.find("\x1b["), std::string::npos) << "redrawn in place";

    const std::string dumb = RunOnTerminal(arguments, kColumns, {"NELD_SIMULATE_DEVICES=3", "TERM=dumb"});
    EXPECT_EQ(dumb.find('\x1b'), std::string::npos) << dumb;
    EXPECT_NE(dumb.find("1-3: done"), std::string::npos) << dumb;
}

// How many lines a terminal `rows` high scrolled away while showing
// `output`, and the last screen's text, as a terminal draws it: a newline at
// the last row scrolls, a cursor-up stops at the first row.
struct Screen {
    unsigned scrolled = 0;
    std::vector<std::string> rows;
};

Screen AsShown(const std::string& output, std::size_t height)
{
    Screen screen;
    screen.rows.assign(height, "");
    std::size_t row = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        const char c = output[i];
        if (c == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < output.size() && !(output[end] >= '@' && output[end] <= '~')) ++end;
            const std::string number = output.substr(i + 2, end - i - 2);
            const char command = end < output.size() ? output[end] : '\0';
            if (command == 'A') row -= std::min<std::size_t>(row, number.empty() ? 1 : std::stoul(number));
            if (command == 'K') screen.rows[row].clear();
            if (command == 'J')
                for (std::size_t below = row; below < height; ++below) screen.rows[below].clear();
            i = end;
        } else if (c == '\n') {
            if (row + 1 < height) ++row;
            else {
                ++screen.scrolled;
                screen.rows.erase(screen.rows.begin());
                screen.rows.emplace_back();
            }
        } else if (c != '\r') {
            screen.rows[row] += c;
        }
    }
    return screen;
}

// 24 devices in an 80 x 24 terminal, for --all and the station alike: the
// view folds into a grid and nothing scrolls away, however often it is drawn.
TEST(ParallelUpdateTest, TwentyFourPortsFitAnEightyByTwentyFourTerminal)
{
    constexpr unsigned short kColumns = 80;
    constexpr std::size_t kRows = 24;
    const test::TempDir dir("neld_24_terminal");
    const std::string image = dir.Write("image.neld", sample::MakeImage(40)).string();
    const std::vector<std::vector<std::string>> modes = {
        {"--simulate", "--no-history", "update", "--all", image},
        {"--simulate", "--no-history", "station", "--count", "24", image},
    };
    for (const auto& arguments : modes) {
        const std::string output = RunOnTerminal(arguments, kColumns, {"NELD_SIMULATE_DEVICES=24", "TERM=xterm"});
        // The live view, to the end of its last line; --all's table comes after it.
        const std::size_t lastLine = output.rfind("\x1b[K");
        const std::string shown = output.substr(0, output.find('\n', lastLine) + 1);
        const Screen screen = AsShown(shown, kRows);
        EXPECT_EQ(screen.scrolled, 0u) << arguments[3] << ":\n" << shown;
        EXPECT_LT(WidestLine(shown), kColumns) << arguments[3];
        std::string last;
        for (const std::string& row : screen.rows) last += row + "\n";
        for (int port = 1; port <= 24; ++port)
            EXPECT_NE(last.find("1-" + std::to_string(port) + " "), std::string::npos) << arguments[3] << ":\n" << last;
    }
}

// neld's exit status when started as a shell's `>&-` starts it: the stream
// `closed` closed, the others on /dev/null.
int RunWithStreamClosed(int closed, const std::vector<std::string>& arguments)
{
    NeldArgv argv(arguments);
    const pid_t pid = fork();
    if (pid == 0) {
        const int nowhere = open("/dev/null", O_RDWR);
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(nowhere, fd);
        if (nowhere > STDERR_FILENO) close(nowhere);
        close(closed);
        execv(argv.Program(), argv.Get());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A closed standard stream keeps its number: the first file neld opens must
// not take it and get what is written to that stream. So the trace holds
// only reports, the workers of --all find their copy of the image, every
// device is updated and recorded, and only a closed output fails, as such
// (with --json nothing is written to the error stream).
TEST(ClosedStreamTest, NoFileTakesTheNumberOfAClosedStream)
{
    const test::TempDir dir("neld_closed");
    const std::string image = dir.Write("image.neld", sample::MakeImage(2)).string();
    struct Case {
        int closed;
        bool all;
        int status;
    };
    const Case cases[] = {
        {STDOUT_FILENO, false, 74},
        {STDIN_FILENO, true, 0},
        {STDOUT_FILENO, true, 74},
        {STDERR_FILENO, true, 0},
    };
    constexpr int kDevices = 2;
    SetEnvironment("NELD_SIMULATE_DEVICES", std::to_string(kDevices).c_str());
    for (const Case& c : cases) {
        const std::string context = "stream " + std::to_string(c.closed) + (c.all ? " --all" : "");
        const std::filesystem::path history = dir.Path() / "history.jsonl";
        const std::filesystem::path trace = dir.Path() / "trace";
        std::filesystem::remove(history);
        std::filesystem::remove(trace);
        std::vector<std::string> arguments{"--simulate", "--json", "--history", history.string()};
        if (!c.all) arguments.insert(arguments.end(), {"--trace", trace.string()});
        arguments.insert(arguments.end(), {"update", c.all ? "--all" : "--", image});
        EXPECT_EQ(RunWithStreamClosed(c.closed, arguments), c.status) << context;

        std::ifstream records(history);
        int recorded = 0;
        for (std::string line; std::getline(records, line); ++recorded)
            EXPECT_EQ(nlohmann::json::parse(line)["code"], 0) << context << ": " << line;
        EXPECT_EQ(recorded, c.all ? kDevices : 1) << context;
        std::ifstream reports(trace);
        for (std::string line; std::getline(reports, line);)
            EXPECT_TRUE(line.rfind("set ", 0) == 0 || line.rfind("get ", 0) == 0) << context << ": " << line;
    }
    SetEnvironment("NELD_SIMULATE_DEVICES", "");
}
#endif

std::string HexDigest(const std::vector<std::uint8_t>& bytes)
{
    const auto digest = host::Sha256(bytes.data(), bytes.size());
    return digest ? host::Sha256Hex(*digest) : "no digest";
}

// Waits until the parent has read the image and closed it (it opens it once),
// or until a copy of it shows in `temporary`, for at most `longest`; true
// when it saw either.
bool ParentHasReadTheImage(const std::filesystem::path& image, const std::filesystem::path& temporary,
                           std::chrono::milliseconds longest, const std::function<void()>& start)
{
#if defined(__linux__)
    (void)temporary;
    const int watch = inotify_init1(IN_CLOEXEC);
    const bool watching = watch >= 0 && inotify_add_watch(watch, image.c_str(), IN_CLOSE_NOWRITE) >= 0;
    start();
    pollfd ready{watch, POLLIN, 0};
    const bool read = watching && poll(&ready, 1, static_cast<int>(longest.count())) == 1;
    if (watch >= 0) close(watch);
    return read;
#else
    (void)image;
    start();
    const auto began = std::chrono::steady_clock::now();
    while (std::filesystem::is_empty(temporary) && std::chrono::steady_clock::now() - began < longest)
        std::this_thread::yield();
    return !std::filesystem::is_empty(temporary);
#endif
}

// The image is renamed over as soon as the parent has read it, while the
// workers start: they still send the bytes the parent read, and that is what
// the history records. A one-record image updates in a few milliseconds, a
// 64-record one in about a second, so each device's time tells which it
// received.
TEST(ParallelUpdateTest, AnImageReplacedAfterTheStartChangesNothingSentOrRecorded)
{
    constexpr int kDevices = 4;
    constexpr double kLongestOneRecordSeconds = 0.5;
    constexpr auto kLongestWaitForTheRead = std::chrono::milliseconds(2000);
    const test::TempDir dir("neld_all_replaced");
    const auto original = sample::MakeImage(1);
    const std::string image = dir.Write("image.neld", original).string();
    const auto replacementBytes = sample::MakeImage(64);
    const std::filesystem::path replacement = dir.Write("replacement.neld", replacementBytes);
    const std::string history = (dir.Path() / "history.jsonl").string();
    // Any copy the parent makes on disk is made in a temporary folder of this test's own.
    const std::filesystem::path temporary = dir.Path() / "tmp";
    std::filesystem::create_directory(temporary);
    SetEnvironment("TMPDIR", temporary.string().c_str());
    SetEnvironment("NELD_SIMULATE_DEVICES", std::to_string(kDevices).c_str());
    std::future<Finished> all;
    const bool copied = ParentHasReadTheImage(image, temporary, kLongestWaitForTheRead, [&] {
        all = std::async(std::launch::async, [&] {
            return RunNeld({"--simulate", "--json", "--history", history, "update", "--all", image});
        });
    });
    std::filesystem::rename(replacement, image);
    const Finished finished = all.get();
    SetEnvironment("NELD_SIMULATE_DEVICES", "");
    SetEnvironment("TMPDIR", "");
    EXPECT_EQ(finished.status, 0);

    // On a busy machine the rename may come before the parent's read; then
    // the replacement is what was read, sent and recorded, every time alike.
    std::ifstream in(history);
    std::set<std::string> recorded;
    int records = 0;
    for (std::string line; std::getline(in, line); ++records) {
        const auto record = nlohmann::json::parse(line);
        recorded.insert(record["sha256"].get<std::string>());
        EXPECT_EQ(record["image"], image) << "recorded by the name the user gave";
    }
    EXPECT_EQ(records, kDevices);
    ASSERT_EQ(recorded.size(), 1u);
    const bool sentOriginal = *recorded.begin() == HexDigest(original);
    if (copied) {
        EXPECT_TRUE(sentOriginal) << "the parent had read the image before the rename";
    }
    if (!sentOriginal) {
        EXPECT_EQ(*recorded.begin(), HexDigest(replacementBytes));
    }
    int devices = 0;
    for (const std::string& line : finished.lines) {
        const auto event = nlohmann::json::parse(line);
        if (event["event"] != "device") continue;
        ++devices;
        EXPECT_EQ(event["seconds"].get<double>() < kLongestOneRecordSeconds, sentOriginal)
            << "a device received another image than the one recorded: " << line;
    }
    EXPECT_EQ(devices, kDevices);
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the private copy outlived the run";
}

}  // namespace
