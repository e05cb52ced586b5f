/*
 * Runs the `neld` command line inside the test process, against a simulated world of HID
 * interfaces, and checks its exit code, its two output streams, its trace files and the reports
 * the simulated devices received. Most tests shape `world` first, then pass a list of words to the
 * fixture, which hands them to `cli::RunNeld` with a captured console. Where timing or
 * interruption matters, a hook called before an enumeration changes the world, reads a file or
 * raises a signal in the middle of a run. The parser, the failure reasons and the two progress
 * displays are also driven directly, the displays with a clock the test sets by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#if defined(__linux__)
#include <sys/stat.h>
#endif

#include "captured_console.h"
#include "cli/neld_app.h"
#include "cli/outputs/failure_reason.h"
#include "cli/outputs/progress_display.h"
#include "cli/outputs/report_trace.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/value_options.h"
#include "cli/station/parallel_display.h"
#include "cli/usage_text.h"
#include "sim/world/demo_world.h"
#include "update_fixture.h"

namespace {

namespace fs = std::filesystem;

using test::CapturedConsole;

// Gives each test its own console and scratch directory on top of the simulated world it inherits.
// Tests that must tell the output of several runs apart make a `CapturedConsole` for each run
// instead of using the shared one.
class CliTest : public test::UpdateTest {
protected:
    // The base is set up first and torn down last, so the world is there for as long as the
    // directory is.
    void SetUp() override
    {
        UpdateTest::SetUp();
        // The directory carries the test's name, so two different tests of this fixture can run at
        // the same time without sharing files. Two runs of the same test would share one.
        dir = fs::temp_directory_path() / ("neld_cli_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        UpdateTest::TearDown();
    }

    // Writes the bytes unchanged and returns the file's path. The stream is a temporary, closed at
    // the end of its statement, so the file is complete before the path is handed out. Callers
    // keep the returned string in a variable, because the argument lists hold only its `c_str()`.
    std::string WriteImage(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // Runs one command on the shared console. Output adds up over the calls of a test, so a later
    // search also sees what earlier commands said.
    int Neld(std::vector<const char*> args) { return NeldOn(console.Get(), std::move(args)); }

    // Puts the program name in front and runs the command on the console given. The words are
    // borrowed pointers: the strings behind them must live until this returns.
    static int NeldOn(const cli::Console& on, std::vector<const char*> args)
    {
        args.insert(args.begin(), "neld");
        return cli::RunNeld(static_cast<int>(args.size()), args.data(), on);
    }

    // Reads in binary, so that line ends are compared byte for byte. A file that cannot be opened
    // reads as empty.
    static std::string Contents(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A last line without a line end still counts as a line, and a file that cannot be opened
    // gives none.
    static std::vector<std::string> Lines(const fs::path& file)
    {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Reading a stream back leaves its position at the end, so the next command's output is
    // appended and a later read returns all of it again.
    test::CapturedConsole console;
    fs::path dir;
};

TEST_F(CliTest, UsageErrorsHelpAndVersion)
{
    EXPECT_EQ(Neld({"--bogus", "list"}), 64);
    EXPECT_EQ(Neld({}), 64);
    EXPECT_EQ(Neld({"update"}), 64);
    // One file name is the limit for `check`: a second one is a usage error, not a second file to
    // look at.
    EXPECT_EQ(Neld({"check", "a", "b"}), 64);
    EXPECT_EQ(Neld({"--help"}), 0);
    EXPECT_NE(console.Out().find("update"), std::string::npos);
    EXPECT_EQ(Neld({"--version"}), 0);
    // The line end is part of the search, so a longer version that merely starts with the same
    // digits does not pass.
    EXPECT_NE(console.Out().find("neld 1.02\n"), std::string::npos);
}

// Exit 0 means well-formed, 2 malformed and 66 a file that could not be opened, so a script can
// tell a bad image from a missing one.
TEST_F(CliTest, CheckSaysWhyAnImageIsNotWellFormed)
{
    struct Case {
        std::size_t length;
        int exit;
        const char* says;
    };
    // The lengths sit around the layout's limits. The largest image, 129987 bytes, is 32 + 3713 *
    // 35, so the smallest accepted start of 67 bytes is 32 plus one 35-byte record. 66 falls one
    // byte short of that. 100 leaves 100 - 67 = 33 bytes of a second record, which is the "33 of
    // 35" in the message.
    const Case cases[] = {
        {67 + 35, 0, "well-formed"},
        {66, 2, "too short"},
        {100, 2, "partial, 33 of 35 bytes"},
        {200000, 2, "longer than the largest image, 129987 bytes (3713 records)"},
    };
    for (const Case& c : cases) {
        auto image = sample::MakeImage(6000);
        // 6000 records of 35 bytes are already 210000 bytes, more than the longest case, so this
        // only ever cuts and adds no zero padding.
        image.resize(c.length);
        // A new console for each case keeps the words of an earlier case from satisfying the
        // search.
        test::CapturedConsole captured;
        const std::string file = WriteImage("image.neld", image);
        const char* args[] = {"neld", "check", file.c_str()};
        EXPECT_EQ(cli::RunNeld(3, args, captured.Get()), c.exit) << c.length;
        EXPECT_NE(captured.Out().find(c.says), std::string::npos) << captured.Out();
    }
    EXPECT_EQ(Neld({"check", "/nonexistent/image.neld"}), 66);
    EXPECT_NE(console.Err().find("cannot open"), std::string::npos);
}

// A failure is one message however its words read: a name that holds a line
// end and "neld: " is not taken for a second message.
TEST_F(CliTest, AFileNameThatReadsLikeTwoMessagesIsOne)
{
    // The folder is joined with a plain "/" so that the expected message can be built from exactly
    // the text passed on the command line.
    const std::string folder = dir.string() + "/";
    const std::string name = folder + "fw\nneld: ok.neld";
    test::CapturedConsole text;
    EXPECT_EQ(NeldOn(text.Get(), {"check", name.c_str()}), 66);
    const std::string err = text.Err();
    // `rfind` with position 0 matches only at the very start. In the text form the line end inside
    // the name is shown as "?", which is what keeps the message on one line.
    EXPECT_EQ(err.rfind("neld: cannot open '" + folder + "fw?neld: ok.neld': ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    test::CapturedConsole json;
    EXPECT_EQ(NeldOn(json.Get(), {"--json", "check", name.c_str()}), 66);
    // JSON can carry the line end itself, so here the name comes back unaltered.
    const std::string error = nlohmann::json::parse(json.Out()).at("error").get<std::string>();
    EXPECT_EQ(error.rfind("cannot open '" + name + "': ", 0), 0u) << error;
    EXPECT_EQ(error.find("; "), std::string::npos) << "one message: " << error;
}

// The same command is run before and after a device appears. The output is compared as a whole:
// upper-case digits, two for each byte, no separators and one line end.
TEST_F(CliTest, IdPrintsTheIdentifierOrFailsWithExitOne)
{
    EXPECT_EQ(Neld({"id"}), 1);
    EXPECT_NE(console.Err().find("no NELD device"), std::string::npos);
    AddDevice({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0xAB, 0x0C});
    EXPECT_EQ(Neld({"id"}), 0);
    EXPECT_EQ(console.Out(), "0102030405060708090AAB0C\n");
}

// No interface is added to the world, so the answer can come only from the device that
// `--simulate` brings along.
TEST_F(CliTest, SimulatedDeviceAnswersId)
{
    EXPECT_EQ(Neld({"--simulate", "id"}), 0);
    EXPECT_EQ(console.Out(), "4E454C4400010203A0B1C2D3\n");
}

// Three interfaces are walked but the mouse is not listed, hence "3 walked, 2 listed". The held
// one cannot be asked for its name and is shown as unknown, so the star goes to the third, at
// index 2. The blank before the closing quote belongs to the name.
TEST_F(CliTest, ListMarksTheTarget)
{
    world.AddOther("\\\\?\\hid#vid_046d&pid_c077#1", L"Logitech", L"Mouse");
    auto& held = world.AddOther("\\\\?\\hid#vid_0912&pid_a077#held", L"Zembrolov_I.T.", L"<NELD> ");
    held.heldByOther = true;
    AddDevice();
    EXPECT_EQ(Neld({"list"}), 0);
    const std::string out = console.Out();
    EXPECT_NE(out.find("3 HID interfaces walked, 2 listed"), std::string::npos) << out;
    EXPECT_NE(out.find("  \\\\?\\hid#vid_0912&pid_a077#held  \"Unknown device\""), std::string::npos) << out;
    EXPECT_NE(out.find("* " + world.interfaces[2].path + "  \"Zembrolov_I.T. <NELD> \""), std::string::npos) << out;
}

// The write counters show which device was really asked. With no option the first match is used,
// and the option is accepted before or after the command.
TEST_F(CliTest, DeviceOptionChoosesAmongMatchingDevices)
{
    auto first = AddDevice({1});
    auto second = AddDevice({2});
    EXPECT_EQ(Neld({"id"}), 0);
    EXPECT_EQ(first->Writes(), 1u);
    EXPECT_EQ(Neld({"--device", world.interfaces[1].path.c_str(), "id"}), 0);
    EXPECT_EQ(second->Writes(), 1u);
    EXPECT_EQ(first->Writes(), 1u);
    // A path that is not listed does not fall back to another device: the command fails with 69
    // and the total of writes below stays at 2.
    EXPECT_EQ(Neld({"id", "--device", "\\\\?\\hid#vid_0912&pid_a077#gone"}), 69);
    EXPECT_NE(console.Err().find("no listed NELD interface has the path"), std::string::npos);
    EXPECT_EQ(first->Writes() + second->Writes(), 2u);
}

// The steps build on each other: the first run needs an empty world, and the later ones use the
// device added after it.
TEST_F(CliTest, UpdateExitsWithTheErrorCode)
{
    const std::string good = WriteImage("good.neld", sample::MakeImage(70));
    const std::string bad = WriteImage("bad.neld", std::vector<std::uint8_t>(80));
    EXPECT_EQ(Neld({"update", good.c_str()}), 1);  // no device
    auto device = AddDevice();
    EXPECT_EQ(Neld({"update", bad.c_str()}), 16);
    // The malformed image is refused before the first report, so the device keeps what it had.
    EXPECT_EQ(device->Writes(), 0u);
    EXPECT_EQ(Neld({"update", "/nonexistent.neld"}), 66);
    EXPECT_EQ(Neld({"update", good.c_str()}), 0);
    EXPECT_NE(console.Out().find("update succeeded (code 0x00)"), std::string::npos);
    EXPECT_NE(console.Err().find("\n100%\n"), std::string::npos);
    // The exit code alone would not show that the right bytes arrived, so the image is put
    // together again from what the device received.
    EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(sample::MakeImage(70)));
}

TEST_F(CliTest, TraceHoldsOneSetAndOneGetLinePerStep)
{
    auto device = AddDevice();
    const std::string image = WriteImage("image.neld", sample::MakeImage(65));
    const std::string trace = (dir / "trace.txt").string();
    // Later checks index into the trace, so a failed run ends the test here.
    ASSERT_EQ(Neld({"--trace", trace.c_str(), "update", image.c_str()}), 0);

    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto& sent = device->SetReports();
    // Each step leaves two lines, so step `i` has its "set" at `2 * i` and its "get" right after.
    // This must hold before the loop, which would otherwise read past the end.
    ASSERT_EQ(lines.size(), 2 * sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        std::string hex = sim::Hex(sent[i].data(), sent[i].size());
        // `sim::Hex` puts blanks between the bytes and the trace does not, so they are taken out
        // before comparing.
        hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
        EXPECT_EQ(lines[2 * i], "set " + hex);
        EXPECT_EQ(lines[2 * i + 1].substr(0, 4), "get ");
        // Six digits are the first three bytes of the report, which the device repeats in its
        // reply.
        EXPECT_EQ(lines[2 * i + 1].substr(4, 6), hex.substr(0, 6)) << "the reply echoes the step's number";
        // Four characters for "get " and 84 digits, which is a reply of 42 bytes.
        EXPECT_EQ(lines[2 * i + 1].size(), 4u + 84u);
    }
}

}  // namespace

// Losing the chosen device in the middle of an update must not send the rest of the image to
// another one that also matches. The second device is free all along, so a lookup that just took
// the first match would switch to it.
TEST_F(CliTest, AnUpdateStaysOnTheDeviceItStartedOn)
{
    auto first = AddDevice({1});
    auto second = AddDevice({2});
    const std::string file = WriteImage("image.neld", sample::MakeImage(130));
    // A step looks the device up twice, once for each of its two reports. After 2 * 70 = 140
    // lookups step 70 is complete, and from the 141st the first device is held by another program.
    // Hence 70 set reports and "after step 70 of 135".
    world.beforeEnumeration = [this](unsigned n) {
        if (n > 2 * 70) world.interfaces[0].heldByOther = true;
    };
    EXPECT_EQ(Neld({"update", file.c_str()}), ERR_BLOCK);
    EXPECT_TRUE(second->SetReports().empty());
    EXPECT_EQ(first->SetReports().size(), 70u);
    EXPECT_NE(console.Err().find("neld: " + world.interfaces[0].path +
                                 ": the device went away after step 70 of 135; another NELD device is there now "
                                 "and was left alone\n"),
              std::string::npos)
        << console.Err();
}


namespace {

// A misspelled command gets the list of real ones, and help must document each exit status in the
// table the program itself uses.
TEST_F(CliTest, UnknownCommandsSaySoAndHelpEndsWithTheExitStatuses)
{
    const std::string expected = "neld: unknown command 'udpate'; commands: list, id, check, update, station, history\n";
    EXPECT_EQ(Neld({"udpate", "image.neld"}), 64);
    EXPECT_EQ(console.Err(), expected);
    // "list" is consumed here as the trace's file name, so "udpate" is the first word that counts
    // as a command.
    EXPECT_EQ(Neld({"--trace", "list", "udpate"}), 64) << "an option's value is no command";
    // Both failures are on the shared console, so the expected line appears twice and nothing else
    // may stand between or after.
    EXPECT_EQ(console.Err(), expected + expected);
    EXPECT_EQ(Neld({"--help"}), 0);
    const std::string help = console.Out();
    const auto statuses = help.find("Exit status:\n");
    ASSERT_NE(statuses, std::string::npos) << help;
    for (const cli::ExitStatus& status : cli::EXIT_STATUSES) {
#if defined(_WIN32)
        // No worker is ended by a signal where there are none.
        if (status.code == cli::EXIT_SIGNAL_BASE) continue;
#endif
        // The search starts at the heading, and the line end, the indent and the blank after the
        // number make it match a whole entry: 6 is not found inside 64.
        EXPECT_NE(help.find("\n  " + std::to_string(status.code) + " ", statuses), std::string::npos) << status.code;
    }
}

TEST_F(CliTest, DeviceOptionMustNameAPath)
{
    auto device = AddDevice();
    // An empty value, an empty value after "=", and an option standing where the path belongs all
    // count as a missing path. In the last case `--trace` keeps its own value "t", so `--device`
    // is the only thing wrong.
    const std::vector<std::vector<const char*>> cases = {
        {"--device", "", "id"},
        {"--device=", "id"},
        {"--device", "--simulate", "id"},
        {"--simulate", "--device", "--trace", "t", "id"},
    };
    for (const auto& args : cases) {
        CapturedConsole captured;
        EXPECT_EQ(NeldOn(captured.Get(), args), 64) << args[1];
        EXPECT_NE(captured.Err().find("--device needs a path"), std::string::npos) << captured.Err();
    }
    // The refusal comes from reading the words, before any device is written to.
    EXPECT_EQ(device->Writes(), 0u);
}

// Opening the trace for writing would empty the image before it is read. The check therefore has
// to recognise the same file under different names, not just equal text.
TEST_F(CliTest, TraceThatIsTheImageIsRefusedBeforeEitherIsTouched)
{
    auto device = AddDevice();
    const auto bytes = sample::MakeImage(70);
    const std::string image = WriteImage("image.neld", bytes);
    std::vector<std::string> names = {image, (dir / "." / "image.neld").string()};
    // The overloads that take an error code do not throw. Where the file system or the user's
    // rights allow no links, that name is left out and the others are still tested.
    std::error_code linkError;
    fs::create_hard_link(image, dir / "hard.neld", linkError);
    if (!linkError) names.push_back((dir / "hard.neld").string());
    fs::create_symlink(image, dir / "soft.neld", linkError);
    if (!linkError) names.push_back((dir / "soft.neld").string());
    for (const std::string& trace : names) {
        CapturedConsole captured;
        EXPECT_EQ(NeldOn(captured.Get(), {"--trace", trace.c_str(), "update", image.c_str()}), 64) << trace;
        EXPECT_NE(captured.Err().find("is the image file"), std::string::npos) << captured.Err();
        // Comparing the contents, not just the exit code, shows that the refusal came before the
        // file was opened for writing.
        EXPECT_EQ(Contents(image), std::string(bytes.begin(), bytes.end())) << trace;
    }
    EXPECT_EQ(device->Writes(), 0u);
    const std::string other = (dir / "trace.txt").string();
    // A name that does not exist yet is also accepted, so the comparison must cope with a trace
    // file that is not there.
    EXPECT_EQ(Neld({"--trace", other.c_str(), "update", image.c_str()}), 0) << "another file is fine";
}

TEST_F(CliTest, TraceLeavesAFileAloneUntilADeviceIsReached)
{
    // An earlier trace, which a trace may replace, but only once it has a line to write.
    const std::string victim = (dir / "victim.txt").string();
    const std::string earlier = "get refused\nkeep me\n";
    std::ofstream(victim, std::ios::binary) << earlier;
    const std::string good = WriteImage("good.neld", sample::MakeImage(3));
    const std::string missing = (dir / "missing.neld").string();
    struct Case {
        std::vector<const char*> args;
        int exit;
    };
    // These runs either fail before a report is exchanged or, like `list`, need none. They must
    // come before a device is added: with one present, the last two would succeed and replace the
    // file.
    const Case cases[] = {
        {{"update", missing.c_str()}, 66},
        {{"--device", "\\\\?\\hid#vid_0912&pid_a077#junk", "update", good.c_str()}, 69},
        {{"list"}, 0},
        {{"id"}, 1},
        {{"update", good.c_str()}, 1},
    };
    for (const Case& c : cases) {
        std::vector<const char*> args = {"--trace", victim.c_str()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Neld(args), c.exit) << c.args[0];
        EXPECT_EQ(Contents(victim), earlier) << c.args[0];
    }
    AddDevice();
    EXPECT_EQ(Neld({"--trace", victim.c_str(), "id"}), 0);
    // `id` is a single step, so the new trace is one "set" line and one "get" line, and nothing of
    // the earlier text remains.
    EXPECT_EQ(Lines(victim).size(), 2u) << "replaced once a device answered";
}

// A trace is most useful when a run ends badly, so each line has to be in the file as soon as its
// report is done, not when the program closes it.
TEST_F(CliTest, TraceIsWrittenThroughReportByReport)
{
    AddDevice();
    const std::string image = WriteImage("image.neld", sample::MakeImage(70));
    const std::string trace = (dir / "trace.txt").string();
    // One enumeration per report: before the n-th, n - 1 reports are behind.
    std::vector<std::size_t> linesBefore;
    world.beforeEnumeration = [&](unsigned n) {
        // Before the first enumeration no report is behind and there is nothing to count. The
        // first entry is thus taken at n = 2 with one line expected, which is why index `i` is
        // compared with `i + 1` below.
        if (n > 1) linesBefore.push_back(Lines(trace).size());
    };
    ASSERT_EQ(Neld({"--trace", trace.c_str(), "update", image.c_str()}), 0);
    ASSERT_FALSE(linesBefore.empty());
    for (std::size_t i = 0; i < linesBefore.size(); ++i) EXPECT_EQ(linesBefore[i], i + 1) << i;
}

TEST_F(CliTest, TraceThatCannotBeWrittenFailsTheCommand)
{
    auto device = AddDevice();
    const std::string image = WriteImage("image.neld", sample::MakeImage(3));
    // A directory can be named but not opened as a file. That is 73, cannot be created, as opposed
    // to 74 for a file that opens and then refuses the data.
    EXPECT_EQ(Neld({"--trace", dir.string().c_str(), "update", image.c_str()}), 73);
    EXPECT_NE(console.Err().find("neld: cannot create the trace file '" + dir.string() + "'"), std::string::npos)
        << console.Err();
    // An empty name is a mistake in the command line, so it gives the usage code and no attempt to
    // create a file.
    EXPECT_EQ(Neld({"--trace", "", "id"}), 64);
    EXPECT_NE(console.Err().find("--trace needs a file name"), std::string::npos) << console.Err();
#if defined(__linux__)
    // `/dev/full` opens like any file and fails each write with "no space left", which reaches the
    // write error without filling a disk.
    CapturedConsole full;
    EXPECT_EQ(NeldOn(full.Get(), {"--trace", "/dev/full", "id"}), 74);
    EXPECT_NE(full.Err().find("neld: the trace '/dev/full' could not be written: No space left on device\n"),
              std::string::npos)
        << full.Err();
    // A FIFO nobody reads would hold the run at its first report for ever.
    const std::string fifo = (dir / "reader-less.trace").string();
    // Without the FIFO in place the command would simply create a regular file of that name and
    // succeed, so the test stops if it cannot be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Neld({"--trace", fifo.c_str(), "update", image.c_str()}), 73);
    EXPECT_NE(console.Err().find("neld: cannot create the trace file '" + fifo + "': No such device or address"),
              std::string::npos)
        << console.Err();
#endif
}

TEST_F(CliTest, ResultsThatCannotBeWrittenFailTheCommand)
{
    AddDevice();
    const std::string image = WriteImage("image.neld", sample::MakeImage(3));
    // The file must exist: the broken stream is this file opened for reading only, so that writing
    // to it fails while the stream itself is valid.
    const std::string readOnly = WriteImage("read-only.txt", {});
    // Every write notes the system's reason when it fails, so each says why.
    const std::vector<const char*> cases[] = {
        {"id"},
        {"list"},
        {"--help"},
        {"--version"},
        {"update", image.c_str()},
        {"check", image.c_str()},
        {"--json", "update", image.c_str()},
        {"--json", "check", image.c_str()},
    };
    for (const auto& args : cases) {
        // Only the result stream is broken here. The failure is reported on the error stream,
        // which is read back below.
        const CapturedConsole broken(CapturedConsole::BrokenOutput{readOnly});
        EXPECT_EQ(NeldOn(broken.Get(), args), 74) << args.back();
        const std::string said = broken.Err();
        const std::string failure = "neld: the output could not be written";
        EXPECT_NE(said.find(failure + ": "), std::string::npos) << said;
        // The first search asks for a colon and a blank, this one rules out that nothing follows
        // them: the system's reason must be there.
        EXPECT_EQ(said.find(failure + ": \n"), std::string::npos) << said;
    }
}

// An output that fails is no reason to leave the device with part of its
// image: the update goes on to its end, and the stream that still works says
// what was lost.
TEST_F(CliTest, AFailedOutputNeverStopsAnUpdate)
{
    const std::string image = WriteImage("image.neld", sample::MakeImage(70));
    const std::string readOnly = WriteImage("read-only.txt", {});
    struct Case {
        bool errorStream;
        std::vector<const char*> args;
        const char* says;  // on the other stream
    };
    // The message goes to whichever stream still works: the error stream in the first two cases,
    // the result stream in the third, where the error stream is the broken one.
    const Case cases[] = {
        {false, {"update", image.c_str()}, "neld: the output could not be written"},
        {false, {"--json", "update", image.c_str()}, "neld: the output could not be written"},
        {true, {"update", image.c_str()}, "neld: the error output could not be written: "},
    };
    for (const Case& c : cases) {
        auto device = AddDevice();
        const CapturedConsole broken(CapturedConsole::BrokenOutput{readOnly, c.errorStream});
        EXPECT_EQ(NeldOn(broken.Get(), c.args), 74) << c.says;
        // The exit code reports the lost output, while the device must still hold the complete
        // image.
        EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(sample::MakeImage(70))) << c.says;
        EXPECT_NE((c.errorStream ? broken.Out() : broken.Err()).find(c.says), std::string::npos) << c.says;
        // The next round adds its own device. With this one still listed first, the update would
        // go to it and the new device would receive nothing.
        world.interfaces.clear();
    }
}

// The words as they are parsed: the system's help switch is --help where it
// is no value, "--name=" is an empty value, and "--" keeps the words after it.
TEST(ParsedWordsTest, TheHelpSwitchAndEmptyValuesAreReadWhereTheyAreNoValue)
{
    // The rules depend on what is registered: a word after `--trace` or `--wait` is that option's
    // value, while the same word elsewhere may be a switch. `check` is left unregistered, and its
    // words are still passed through.
    CLI::App app;
    std::string trace, wait, file;
    cli::AddValueOption(app, "--trace", trace);
    cli::AddValueOption(app, "--wait", wait);
    app.add_subcommand("update")->add_option("FILE", file);
    struct Case {
        std::vector<const char*> words;
        const char* helpSwitch;
        std::vector<std::string> read;
    };
    // In the third case the first "/?" is the value of `--trace` and stays, the second becomes
    // `--help`. With no help switch given, "/?" is a word like any other. "--wait=" is split into
    // a name and an empty value, except where it is itself the value of `--trace` or stands after
    // "--". In the last case the "--" after `--wait` comes out twice.
    const Case cases[] = {
        {{"neld", "/?"}, "/?", {"neld", "--help"}},
        {{"neld", "update", "/?"}, "/?", {"neld", "update", "--help"}},
        {{"neld", "--trace", "/?", "update", "/?"}, "/?", {"neld", "--trace", "/?", "update", "--help"}},
        {{"neld", "update", "--", "/?"}, "/?", {"neld", "update", "--", "/?"}},
        {{"neld", "check", "/?"}, nullptr, {"neld", "check", "/?"}},
        {{"neld", "--trace=", "update"}, nullptr, {"neld", "--trace", "", "update"}},
        {{"neld", "--wait=", "update"}, nullptr, {"neld", "--wait", "", "update"}},
        {{"neld", "update", "--", "--trace="}, nullptr, {"neld", "update", "--", "--trace="}},
        {{"neld", "--trace", "--wait=", "update"}, nullptr, {"neld", "--trace", "--wait=", "update"}},
        {{"neld", "update", "--wait", "--", "-x"}, nullptr, {"neld", "update", "--wait", "--", "--", "-x"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> read =
            cli::ParsedWords(app, static_cast<int>(c.words.size()), c.words.data(), c.helpSwitch);
        EXPECT_EQ(read, c.read) << c.words[1];
    }
}

// A NELD interface as Wine shows one: named after its USB device.
constexpr const char* kWinePath = "\\\\?\\hid#vid_0912&pid_a077&mi_00#258&neld-neld0&0&0";
// The identity is the manufacturer, a blank and the product. In this world "hidraw" is the
// manufacturer and the product string already holds the full expected name, so the joined text has
// one word too many. The literals form one line, with the Windows hint placed before its line end.
constexpr const char* kOtherIdentityLine =
    "neld: \\\\?\\hid#vid_0912&pid_a077&mi_00#258&neld-neld0&0&0: identity \"hidraw Zembrolov_I.T. <NELD> \" is "
    "not \"Zembrolov_I.T. <NELD> \""
#if defined(_WIN32)
    "; under Wine, use the Linux build"
#endif
    "\n";

// What the last failure was, under the command's result line.
TEST_F(CliTest, EveryFailureSaysWhy)
{
    // `shape` prepares the world, and `args` are then run in it. "IMAGE" and "SECOND" are replaced
    // only at that point, because the second device's path is not known until `shape` has added
    // it.
    struct Case {
        const char* name;
        std::function<void()> shape;
        std::vector<std::string> args;  // "IMAGE" stands for a 70-record image
        int exit;
        std::string says;
    };
    // Adds a device and returns its switches for faults. The world keeps the device, so the
    // reference stays good after the returned pointer is gone, until the interfaces are cleared.
    const auto device = [this]() -> sim::DeviceFaults& { return AddDevice()->faults; };
    // The fault counts translate into steps, each being one write and one read. A failing 5th read
    // leaves 4 steps complete, a failing 2nd write leaves 1, and vanishing after 10 reports leaves
    // 10 / 2 = 5. The total of 74 belongs to the 70-record image. The update's exit code also
    // depends on where it stopped: step 2 gives the header's error, the later steps the block's.
    const Case cases[] = {
        {"nothing listed", [this] { world.AddOther("\\\\?\\hid#vid_046d&pid_c077#1", L"L", L"M"); },
         {"id"}, 1, "neld: no NELD interface found (1 HID interface walked, 0 with the NELD vendor and product)\n"},
        {"permission", [this] { AddDevice(); world.interfaces[0].accessDenied = true; },
         {"id"}, 1,
         "neld: no NELD interface found (1 HID interface walked, 1 with the NELD vendor and product)\nneld: "},
        {"held", [this] { AddDevice(); world.interfaces[0].heldByOther = true; },
         {"update", "IMAGE"}, 1, "cannot be opened: held open by another program\n"},
        {"busy id", [this] { AddDevice(); world.interfaces[0].reservedBy = 4242; },
         {"id"}, 75, ": busy: being updated by process 4242\n"},
        {"busy update", [this] { AddDevice(); world.interfaces[0].reservedBy = 4242; },
         {"update", "IMAGE"}, 75, ": busy: being updated by process 4242\n"},
        {"read refused", [&] { device().failRead = 5; },
         {"update", "IMAGE"}, ERR_BLOCK,
         ": the device stopped answering after step 4 of 74 (read failed: Input/output error)\n"},
        {"write refused", [&] { device().failWrite = 2; },
         {"update", "IMAGE"}, ERR_HEADER,
         ": the device stopped answering after step 1 of 74 (write failed: Input/output error)\n"},
        {"no echo", [&] { device().neverEcho = true; },
         {"id"}, 1, ": the device stopped answering (no echo after 2000 reads, 20 s)\n"},
        {"other identity", [this] { world.AddOther(kWinePath, L"hidraw", L"Zembrolov_I.T. <NELD> "); },
         {"id"}, 1, kOtherIdentityLine},
        {"other identity, update", [this] { world.AddOther(kWinePath, L"hidraw", L"Zembrolov_I.T. <NELD> "); },
         {"update", "IMAGE"}, 1, kOtherIdentityLine},
        {"gone", [&] { device().vanishAfterReports = 10; },
         {"update", "IMAGE"}, ERR_BLOCK,
         "neld: no NELD interface found after step 5 of 74 (0 HID interfaces walked, 0 with the NELD vendor and "
         "product)\n"},
        // Another NELD device stays, unlooked at: the reason names the one sought.
        {"named device gone", [&] { AddDevice(); device().vanishAfterReports = 10; },
         {"--device", "SECOND", "update", "IMAGE"}, ERR_BLOCK,
         "neld: no NELD interface found at SECOND after step 5 of 74 (1 HID interface walked)\n"},
    };
    const std::string image = WriteImage("image.neld", sample::MakeImage(70));
    for (const Case& c : cases) {
        // Each case starts from an empty world, so the counts of interfaces in the messages are
        // exact.
        world.interfaces.clear();
        world.beforeEnumeration = nullptr;
        c.shape();
        // Taken after `shape` has run, and kept in a variable because `args` points into it. With
        // fewer than two interfaces it stays empty and unused.
        const std::string second = world.interfaces.size() > 1 ? world.interfaces[1].path : std::string();
        std::vector<const char*> args;
        for (const std::string& arg : c.args)
            args.push_back(arg == "IMAGE" ? image.c_str() : arg == "SECOND" ? second.c_str() : arg.c_str());
        std::string says = c.says;
        if (const std::size_t at = says.find("SECOND"); at != std::string::npos) says.replace(at, 6, second);
        CapturedConsole captured;
        EXPECT_EQ(NeldOn(captured.Get(), args), c.exit) << c.name;
        const std::string err = captured.Err();
        EXPECT_NE(err.find(says), std::string::npos) << c.name << ":\n" << err;
        // A busy device was never asked: its reason stands alone, with no result line above it.
        if (c.exit == 75) {
            // The first and the last "neld: " being at the same place means there is just one
            // message.
            EXPECT_EQ(err.find("neld: "), err.rfind("neld: ")) << c.name << ":\n" << err;
            continue;
        }
        const std::string resultLine = c.args[0] == "id" ? "neld: no NELD device answered" : "neld: error: ";
        // A missing result line fails here as well: `find` then returns `npos`, which is not less
        // than any position.
        EXPECT_LT(err.find(resultLine), err.find(says)) << c.name << ": the reason comes under the result";
    }
}

// A report refused after the lookup found the device (its open, or the
// report itself): too short-lived to stage in the simulated world, so the
// reports are handed over as the channel would. A device the system says is
// no longer connected was unplugged, whatever the report's own error said.
TEST(FailureReasonsTest, AReportRefusedAfterTheLookupSaysByWhom)
{
    struct Case {
        ReportOutcome outcome;
        ReportDirection direction;
        DWORD error;
        const char* says;
    };
    constexpr DWORD kOtherError = 0x20000020;  // as an errno the table does not know comes through
    // The direction decides the step named. Two full steps are played before the refusal. A
    // refused set would have begun step 3, so 2 steps are done. A refused get still belongs to
    // step 2, so only step 1 is. Where an error has wording of its own, such as "permission
    // denied", that is used in place of the text handed over with the report.
    const Case cases[] = {
        {ReportOutcome::OpenRefused, ReportDirection::Set, ERROR_SHARING_VIOLATION,
         "dev7: cannot open the device after step 2 of 9: held open by another program"},
        {ReportOutcome::OpenRefused, ReportDirection::Set, ERROR_ACCESS_DENIED,
         "dev7: cannot open the device after step 2 of 9: permission denied"},
        {ReportOutcome::OpenRefused, ReportDirection::Set, ERROR_GEN_FAILURE,
         "dev7: cannot open the device after step 2 of 9: Broken pipe"},
        {ReportOutcome::OpenRefused, ReportDirection::Get, ERROR_DEVICE_NOT_CONNECTED,
         "dev7: the device was unplugged after step 1 of 9"},
        {ReportOutcome::Refused, ReportDirection::Set, ERROR_DEVICE_NOT_CONNECTED,
         "dev7: the device was unplugged after step 2 of 9"},
        {ReportOutcome::Refused, ReportDirection::Get, ERROR_DEVICE_NOT_CONNECTED,
         "dev7: the device was unplugged after step 1 of 9"},
        {ReportOutcome::Refused, ReportDirection::Get, kOtherError,
         "dev7: the device stopped answering after step 1 of 9 (read failed: Broken pipe)"},
        {ReportOutcome::Refused, ReportDirection::Set, kOtherError,
         "dev7: the device stopped answering after step 2 of 9 (write failed: Broken pipe)"},
    };
    for (const Case& c : cases) {
        cli::FailureReasons reasons;
        ChannelReport report;
        report.path = "dev7";
        // Plays two complete steps with the report's default outcome, so that the refused one has
        // something to come after.
        for (int i = 0; i < 2; ++i) {
            report.direction = ReportDirection::Set;
            reasons.OnReport(report);
            report.direction = ReportDirection::Get;
            reasons.OnReport(report);
        }
        report.direction = c.direction;
        report.outcome = c.outcome;
        report.error = c.error;
        report.errorText = "Broken pipe";
        reasons.OnReport(report);
        // The 9 is only the total to name in "of 9"; the steps done are counted from the reports.
        const cli::Messages messages = reasons.Explain(9);
        // A refused permission's hint follows on Linux.
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0], c.says);
        // None of these refusals is a reservation by another update, so none may lead to the
        // "busy" ending.
        EXPECT_FALSE(reasons.Busy());
    }
}

TEST_F(CliTest, PermissionRefusalsPointToTheUdevRule)
{
    AddDevice();
    world.interfaces[0].accessDenied = true;
    const std::string node = world.interfaces[0].path;
    EXPECT_EQ(Neld({"id"}), 1);
    // `list` succeeds although the device cannot be opened: listing it with the reason is a valid
    // result.
    EXPECT_EQ(Neld({"list"}), 0);
    const std::string err = console.Err();
    const std::string line = "neld: " + node + ": cannot be opened: permission denied\n";
    const auto first = err.find(line);
    ASSERT_NE(first, std::string::npos) << err;
    // Searching from one character past the first match finds a second occurrence, which must come
    // from the second command.
    EXPECT_NE(err.find(line, first + 1), std::string::npos) << "both id and list explain it";
#if defined(__linux__)
    EXPECT_NE(err.find(cli::PermissionHint(host::CurrentDeviceAccess())), std::string::npos) << err;
#endif
}

TEST_F(CliTest, ListMarksTheTargetFromWhatItShows)
{
    // The held device comes free right after the listing's enumeration: a
    // second lookup would pick it although it is shown as unknown.
    world.AddNeld(std::make_shared<sim::NeldDevice>(), "held").heldByOther = true;
    // The three devices added here take indexes 1 to 3, after the held one at 0. Index 1 stays
    // free and is the expected target, 2 is being updated and 3 refuses the reservation.
    AddDevice();
    AddDevice();
    AddDevice();
    world.interfaces[2].reservedBy = 77;
    world.interfaces[3].reservationRefusal = ERROR_ACCESS_DENIED;
    unsigned first = 0;
    world.beforeEnumeration = [&](unsigned n) {
        // The first enumeration is the one the listing shows. From the second on the held device
        // is free, so a separate lookup for the target would put the star on index 0.
        if (first == 0) first = n;
        else world.interfaces[0].heldByOther = false;
    };
    EXPECT_EQ(Neld({"list"}), 0);
    const std::string out = console.Out();
    EXPECT_NE(out.find("  " + world.interfaces[0].path + "  \"Unknown device\" (held open by another program)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("* " + world.interfaces[1].path + "  \"Zembrolov_I.T. <NELD> \"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  " + world.interfaces[2].path +
                       "  \"Zembrolov_I.T. <NELD> \" (busy: being updated by process 77)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  " + world.interfaces[3].path +
                       "  \"Zembrolov_I.T. <NELD> \" (cannot be reserved: Permission denied)\n"),
              std::string::npos)
        << out;
}

#if !defined(_WIN32)
TEST_F(CliTest, InterruptStopsAnUpdateBetweenSteps)
{
    const std::string image = WriteImage("image.neld", sample::MakeImage(70));
    for (const int signal : {SIGINT, SIGTERM}) for (const bool json : {false, true}) {
        world.interfaces.clear();
        auto device = AddDevice();
        // The 9th report is step 5's command, sent in the middle of its transaction.
        world.beforeEnumeration = [signal, start = 0u](unsigned n) mutable {
            // Each round makes a new hook with its own `start`, so reports are counted from this
            // run's first enumeration whatever number that has.
            if (start == 0) start = n;
            if (n - start + 1 == 9) std::raise(signal);
        };
        CapturedConsole captured;
        std::vector<const char*> args = {"update", image.c_str()};
        if (json) args.insert(args.begin(), "--json");
        // Both signals give 130, in text and in JSON.
        EXPECT_EQ(NeldOn(captured.Get(), args), 130) << signal;
        if (json) {
            // The step the message names is the one the record counts.
            const std::string out = captured.Out();
            // Takes the last line of the output. The search starts at `size() - 2` to skip the
            // final line end and finds the one before it. If there is only one line, `npos + 1`
            // wraps to 0 and the whole text is used.
            const auto result = nlohmann::json::parse(out.substr(out.rfind('\n', out.size() - 2) + 1));
            EXPECT_EQ(result["step"], 5) << out;
            EXPECT_NE(result["error"].get<std::string>().find("interrupted after step 5 of 74;"), std::string::npos)
                << out;
        } else {
            EXPECT_NE(captured.Err().find("neld: interrupted after step 5 of 74; the device holds a partial image, "
                                          "run the update again\n"),
                      std::string::npos)
                << captured.Err();
        }
        EXPECT_EQ(device->SetReports().size(), 5u) << "the step under way was finished, no other begun";
        // As many reads as set reports: the interrupted step got its reply before the run stopped.
        EXPECT_EQ(device->Reads(), 5u);
    }
    // A stopped run is on its way out: a repeat arriving now is still its request.
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    // The handler is still in place after a stopped run, so a second Ctrl+C does not kill the
    // process before it has given its message and exit code.
    EXPECT_NE(now.sa_handler, SIG_DFL);
    // The handlers are gone with an update that was not stopped: a stray signal
    // now would end the process.
    world.interfaces.clear();
    // The hook that raises the signal must be gone before a run that is meant to finish.
    world.beforeEnumeration = nullptr;
    AddDevice();
    CapturedConsole captured;
    EXPECT_EQ(NeldOn(captured.Get(), {"update", image.c_str()}), 0) << captured.Err();
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}
#endif

TEST_F(CliTest, ProgressBarFitsTheTerminalAndShowsTheTimes)
{
    // The line is one short of the terminal's 60 columns: 25 for the times, 5 for the percentage,
    // 2 brackets and 27 cells, of which 27 * 50 / 100 = 13.5, cut to 13, are filled. At 50% the
    // time left equals the time elapsed.
    EXPECT_EQ(cli::ProgressLine(50, 60, 10.0), "[#############..............]  50%  0:10 elapsed, 0:10 left");
    // At 30 columns the times are dropped first: 22 cells, 2 brackets and 5 for the percentage
    // make 29, and 22 * 25 / 100 is cut to 5. At 12 columns the bar goes too.
    EXPECT_EQ(cli::ProgressLine(25, 30, 3725.0), "[#####.................]  25%");
    EXPECT_EQ(cli::ProgressLine(100, 12, 5.0), "100%");
    // The last column stays free, since a terminal may wrap when it is filled and "\r" would then
    // return to the wrong row. The lower bound of 2 lets a one-column terminal still receive one
    // character.
    for (int columns = 1; columns < 200; ++columns)
        for (const int percent : {0, 1, 47, 99, 100})
            EXPECT_LT(cli::ProgressLine(percent, columns, 4000.0).size(), static_cast<std::size_t>(std::max(columns, 2)))
                << columns << " " << percent;

    // A terminal that narrows between redraws: each redraw fits and blanks the rest of the old line.
    std::FILE* out = std::tmpfile();
    int columns = 80;
    double seconds = 0;
    // Width and clock are functions that the display calls, so changing the two variables between
    // redraws acts like a resized window and passing time.
    cli::ProgressDisplay display(out, true, [&] { return columns; }, [&] { return seconds; });
    display.Show(10);
    columns = 40;
    // Two seconds on, the redraw is due; one too soon after the first would be left out.
    seconds = 2;
    display.Show(20);
    display.Finish();
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    const std::string narrow = cli::ProgressLine(20, 40, 2.0);
    // At 40 columns 39 may be written, so the blanks fill up to 39 and not to the old line's 79.
    // The loop above guarantees that the subtraction does not go below zero.
    EXPECT_EQ(text, "\r" + cli::ProgressLine(10, 80, 0.0) + "\r" + narrow + std::string(39 - narrow.size(), ' ') + "\n");
}

// A long update in virtual time, a percent every 10 ms: one redraw per 100 ms, and the full bar last.
TEST(ProgressDisplay, RedrawsAtMostTenTimesASecond)
{
    std::FILE* out = std::tmpfile();
    double seconds = 0;
    cli::ProgressDisplay display(out, true, [] { return 80; }, [&] { return seconds; });
    for (int percent = 0; percent <= 100; ++percent) {
        // The clock runs from 0.001 to 1.001 seconds in steps of 0.01, so a redraw falls on 0, 10,
        // 20 and so on up to 100 percent, 11 in all. Each begins with one "\r", which is what is
        // counted below.
        seconds = percent * 0.01 + 0.001;
        display.Show(percent);
    }
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 11);
    // The text after the last "\r" is the last redraw, and it must be the full bar.
    EXPECT_EQ(text.substr(text.rfind('\r') + 1), cli::ProgressLine(100, 80, 1.001));
}

// --all's table in virtual time, every device a percent further each 10 ms:
// one redraw per 100 ms, and one more whenever a device ends, the last screen
// showing every ending.
TEST(ParallelDisplay, RedrawsAtMostTenTimesASecondAndAtEachEnding)
{
    std::FILE* out = std::tmpfile();
    std::chrono::steady_clock::duration now{};
    cli::ParallelDisplay display(out, true, [] { return 80; }, [] { return 24; }, [&] { return now; });
    std::vector<cli::WorkerReport> reports(3);
    for (std::size_t i = 0; i < reports.size(); ++i) reports[i].device.path = "/dev/hidraw" + std::to_string(i);
    for (int step = 0; step <= 100; ++step) {
        now = std::chrono::milliseconds(10 * step + 1);
        for (cli::WorkerReport& report : reports) report.percent = step;
        // The first device ends at step 55, between two regular redraws, to force an extra one.
        // The others end at step 100, only 50 ms after the redraw at 95, so that last screen is
        // also drawn because of the endings.
        reports[0].finished = step >= 55;
        for (cli::WorkerReport& report : reports) report.finished = report.finished || step == 100;
        display.Show(reports);
    }
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    // At 0, 10 … 50, the ending at 55, 65 … 95, and the endings at 100.
    std::size_t redraws = 0;
    // Each redraw holds one "erase to the end of the screen" sequence, so counting those counts
    // the redraws: 6 up to step 50, 1 at 55, 4 from 65 to 95 and 1 at 100. The extra redraw at 55
    // restarts the 100 ms, which is why the next comes at 65 and not at 60.
    for (std::size_t at = text.find("\x1b[J"); at != std::string::npos; at = text.find("\x1b[J", at + 1)) ++redraws;
    EXPECT_EQ(redraws, 12u);

    std::FILE* fresh = std::tmpfile();
    // A display that has drawn nothing yet shows the final reports at the same moment. The long
    // run's output must end in exactly that, so no ending is missing from the screen left behind.
    cli::ParallelDisplay once(fresh, true, [] { return 80; }, [] { return 24; }, [&] { return now; });
    once.Show(reports);
    std::rewind(fresh);
    std::string last;
    for (int c; (c = std::fgetc(fresh)) != EOF;) last += static_cast<char>(c);
    std::fclose(fresh);
    // Keeps the subtraction of the two unsigned sizes below from wrapping.
    ASSERT_LE(last.size(), text.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

}  // namespace

#if defined(__linux__)
#include "platform/device_name.h"

namespace {

// A Linux user knows a device by its node; anything that names no node stays as it is.
TEST(DeviceNameTest, HidrawPathsAreShownAsTheirNode)
{
    // The node's name is the part between the second and third "#". It is put under `/dev/`, and
    // the rest of the path is dropped.
    EXPECT_EQ(platform::DeviceDisplayName("\\\\?\\hid#vid_0912&pid_a077#hidraw3#{4d1e55b2-f16f-11cf-88cb-001111000030}"),
              "/dev/hidraw3");
    // Same vendor, product and closing part, but the third part names no hidraw node, so the path
    // must come back unchanged.
    const std::string simulated = "\\\\?\\hid#vid_0912&pid_a077#7&1a2b3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    EXPECT_EQ(platform::DeviceDisplayName(simulated), simulated);
}

}  // namespace
#endif
