// The built neld itself, run as separate processes: its workers, its parallel
// mode over simulated devices, and the command lines that start them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#if defined(__linux__)
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <nlohmann/json.hpp>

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
    finished.status = child.Wait();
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

TEST(ChildProcessTest, AProgramThatCannotStartSaysSo)
{
    host::ChildProcess child(kNeld.parent_path() / "no-such-program", {});
    EXPECT_FALSE(child.Started());
    std::string line;
    EXPECT_FALSE(child.ReadLine(line));
    EXPECT_EQ(child.Wait(), host::CHILD_NOT_STARTED);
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
// What neld wrote to a terminal `columns` wide, as the terminal received it,
// with `extra` added to this process's environment.
std::string RunOnTerminal(const std::vector<std::string>& arguments, unsigned short columns,
                          const std::vector<std::string>& extra)
{
    std::vector<std::string> environment = extra;
    for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
    std::vector<char*> envp, argv;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = kNeld.string();
    std::vector<std::string> words = arguments;
    argv.push_back(program.data());
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = columns;
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid == 0) {
        execve(program.c_str(), argv.data(), envp.data());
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
#endif

}  // namespace
