// One run, one outcome: whatever the command and the mode, the exit status,
// the JSON and the text agree, and a selection is never read as "any device".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cli/shared/stop_request.h"
#include "neld_fixture.h"

namespace {

using test::HexOf;

// Runs neld command lines against a simulated set of HID interfaces and compares the exit status
// with what reaches stdout and stderr. The larger tests are tables: each row empties or reuses the
// fixture's world, plugs in the devices it needs, runs Neld, and then reads Out, Err or the JSON
// documents of that run. The world, its hooks, its journal and the stop request are shared from
// row to row, so a row has to put back whatever the one before it changed.
const sim::Identifier kFirst = {0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xAB, 0xCD};
// Differs from kFirst in the first byte only, so a comparison that skipped that byte would confuse
// the two devices.
const sim::Identifier kSecond = {0x20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xAB, 0xCD};

class OutcomeTest : public test::NeldTest {
protected:
    using Setup = std::function<void()>;

    // Each call plugs in one more interface with the same identifier; two calls therefore make a
    // selection by kFirst ambiguous.
    std::shared_ptr<sim::NeldDevice> Device() { return AddDevice(kFirst); }
    std::shared_ptr<sim::NeldDevice> FailingWrite(unsigned write)
    {
        auto device = Device();
        // The returned pointer shares the device already in the world, so a fault set here takes
        // effect in the next run.
        device->faults.failWrite = write;
        return device;
    }

    // These members are initialised after the base fixture, so dir already exists, and GoogleTest
    // builds a new fixture for each test.
    std::string good = Image("good.neld", 3);
    // Fifty zero bytes can be read but are no valid image: check ends in 2 for them, update in 16.
    std::string shortImage = dir.Write("short.neld", std::vector<std::uint8_t>(50)).string();
    // Only the name is built and nothing is written there, which separates an unreadable image
    // (66) from a malformed one (16).
    std::string missing = (dir.Path() / "missing.neld").string();
    // An existing directory, given where a trace or history file is expected, cannot be opened for
    // writing: 73.
    std::string folder = dir.Path().string();
};

// Every exit status of the README's table, by a command line that ends in it.
TEST_F(OutcomeTest, EveryExitStatusIsTheSameInJsonAndTextAndJsonSaysWhy)
{
    struct Case {
        std::vector<std::string> args;
        Setup setup;
        int exit;
    };
    const Setup none = [] {};
    const Setup device = [this] { Device(); };
    const Setup twins = [this] {
        Device();
        Device();
    };
    const Setup busy = [this] {
        Device();
        // Index 0 exists only once Device() has run. The interface then belongs to another holder,
        // which ends in 75 at once or in 124 when --wait=1 runs out.
        world.interfaces[0].reservedBy = 4242;
    };
    // The stop arrives from inside the run, as it enumerates, so --each leaves its loop with 130
    // without needing a device.
    const Setup stopped = [this] { world.beforeEnumeration = [](unsigned) { cli::RequestStop(); }; };
    // A row's status depends on the command as well as the input. The good image with write 2, 3
    // or 6 failing gives 2, 4 or 8, and a --each row adds the demand for a closing summary in
    // JSON.
    const std::vector<Case> cases = {
        {{"list"}, device, 0},
        {{"id"}, device, 0},
        {{"check", good}, none, 0},
        {{"update", good}, device, 0},
        {{"history"}, none, 0},
        {{"id"}, none, 1},
        {{"update", good}, none, 1},
        {{"check", shortImage}, none, 2},
        {{"update", good}, [this] { FailingWrite(2); }, 2},
        {{"update", good}, [this] { FailingWrite(3); }, 4},
        {{"update", good}, [this] { FailingWrite(6); }, 8},
        {{"update", shortImage}, device, 16},
        {{"update", "--all", shortImage}, device, 16},
        {{"update", "--each", shortImage}, device, 16},
        {{"bogus"}, none, 64},
        {{"--bogus", "id"}, none, 64},
        {{"--id", "xyz", "id"}, none, 64},
        {{"--device", "", "id"}, device, 64},
        {{"--device", "-x", "id"}, device, 64},
        {{"--trace", "", "id"}, device, 64},
        {{"--trace", good, "update", good}, device, 64},
        {{"--id", HexOf(kFirst), "id"}, twins, 65},
        {{"check", missing}, none, 66},
        {{"update", missing}, device, 66},
        {{"update", "--all", missing}, device, 66},
        {{"update", "--each", missing}, device, 66},
        {{"--device", "/nope", "id"}, device, 69},
        {{"--id", HexOf(kSecond), "update", good}, device, 69},
        {{"--trace", folder, "id"}, device, 73},
        {{"--history", folder, "update", good}, device, 73},
#if defined(__linux__)
        {{"--trace", "/dev/full", "id"}, device, 74},
#endif
        {{"update", good}, busy, 75},
        {{"--wait=1", "update", good}, busy, 124},
        {{"update", "--each", good}, stopped, 130},
    };
    for (const bool json : {true, false}) {
        for (const Case& c : cases) {
            // Setups only add interfaces. Without this, busy would reserve a device left by an
            // earlier row, and the rows that expect no device would find one.
            world.interfaces.clear();
            // The stopped row is last in the table, so its hook would otherwise stop the first row
            // of the second pass.
            world.beforeEnumeration = nullptr;
            c.setup();
            std::vector<std::string> args = {"--no-history"};
            // The row that names its own history file must run without --no-history, so the prefix
            // is dropped for it.
            if (std::find(c.args.begin(), c.args.end(), "--history") != c.args.end()) args.clear();
            if (json) args.push_back("--json");
            args.insert(args.end(), c.args.begin(), c.args.end());
            std::string shown;
            for (const std::string& arg : args) shown += arg + " ";
            EXPECT_EQ(Neld(args), c.exit) << shown << "\n" << Out() << Err();
            // The stop request outlives the run that received it; left set, it would reach the
            // next row.
            cli::ClearStopRequest();
            if (!json) {
                // check's verdict is its result, on stdout; every other failure says why on stderr.
                const bool verdict = c.args[0] == "check" && c.exit == 2;
                if (c.exit != 0) {
                    // For {"check", shortImage} this looks in Out for "not well-formed"; for
                    // {"check", missing}, which ends in 66, it looks in Err for "neld: ".
                    EXPECT_NE((verdict ? Out() : Err()).find(verdict ? "not well-formed" : "neld: "), std::string::npos)
                        << shown;
                }
                continue;
            }
            const auto documents = OutDocuments();
            // ASSERT leaves the test here, because back() on an empty list is undefined.
            ASSERT_FALSE(documents.empty()) << shown << Err();
            EXPECT_EQ(documents.back()["exit"], c.exit) << shown << Out();
            // The key is present exactly when the status is not 0, so check's status 2 needs it
            // too, although text mode treats that as a result.
            EXPECT_EQ(documents.back().contains("error"), c.exit != 0) << shown << Out();
            // The default "" lets successful rows through; an error has to stay on one line.
            EXPECT_EQ(documents.back().value("error", "").find('\n'), std::string::npos) << shown;
            // The modes over many devices end with their summary, whatever stopped them.
            const bool many = std::find(c.args.begin(), c.args.end(), "--each") != c.args.end() ||
                              std::find(c.args.begin(), c.args.end(), "--all") != c.args.end();
            if (many) {
                EXPECT_EQ(documents.back().value("event", ""), "summary") << shown << Out();
            }
        }
    }
}

// An empty value never means "any": not as an option, nor from the
// environment, where it counts as unset; a bad default names its variable,
// and only the commands that select a device read one.
TEST_F(OutcomeTest, EmptyAndEnvironmentSelectionsAreExplicit)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> environment;
        std::vector<std::string> args;
        int exit;
        // Matched as a substring. An empty string is found at position 0 of any text, so rows with
        // "" check the status alone.
        const char* says;  // on stderr
    };
    // Rows come in contrasting pairs: a bad NELD_ID stops update with 64 but leaves check and
    // history at 0, and --id on the command line overrides it. The identifier ending in a
    // lower-case f is expected back with a capital F.
    const std::vector<Case> cases = {
        {{}, {"--port", "", "update", good}, 64, "--port needs a USB port"},
        {{}, {"--port=", "update", good}, 64, "--port needs a USB port"},
        {{}, {"--id", "", "update", good}, 64, "--id needs the 24 hex digits"},
        {{}, {"--history", "", "update", good}, 64, "--history needs a file name"},
        {{}, {"--device", "", "update", good}, 64, "--device needs a path"},
        {{}, {"--trace", "", "update", good}, 64, "--trace needs a file name"},
        {{}, {"--port", "/dev/hidraw0", "update", good}, 64, "with --device"},
        // The station's own values: none of them may fall back to a default or "no check".
        {{}, {"station", "--sha256", "", good}, 64, "--sha256 needs the 64 hex digits"},
        {{}, {"station", "--sha256=", good}, 64, "--sha256 needs the 64 hex digits"},
        {{}, {"station", "--count", "", good}, 64, "--count needs a number of devices"},
        {{}, {"station", "--retries", "", good}, 64, "--retries needs a number of attempts"},
        {{{"NELD_PORT", ""}, {"NELD_ID", ""}, {"NELD_DEVICE", ""}}, {"update", good}, 0, ""},
        {{{"NELD_ID", "bad"}}, {"update", good}, 64, "NELD_ID in the environment is not 24 hex digits"},
        {{{"NELD_ID", "bad"}}, {"check", good}, 0, ""},
        {{{"NELD_ID", "bad"}}, {"history"}, 0, ""},
        // The station takes no selection from the environment: it goes on to its own refusal.
        {{{"NELD_ID", "bad"}}, {"station", "--sha256", std::string(64, '0'), good}, 64, "--sha256 asks for"},
        {{{"NELD_PORT", "\\\\?\\hid#x"}}, {"station", "--sha256", std::string(64, '0'), good}, 64, "--sha256 asks for"},
        {{{"NELD_ID", "bad"}}, {"--id", HexOf(kFirst), "update", good}, 0, ""},
        {{{"NELD_DEVICE", "-x"}}, {"id"}, 64, "NELD_DEVICE in the environment"},
        {{{"NELD_PORT", "\\\\?\\hid#x"}}, {"id"}, 64, "NELD_PORT in the environment"},
        // A value the user did not type is named with where it came from.
        {{{"NELD_DEVICE", "/nope"}}, {"id"}, 69, "the path '/nope' (from NELD_DEVICE)"},
        {{{"NELD_DEVICE", "/nope"}}, {"list"}, 0, "the path '/nope' (from NELD_DEVICE)"},
        {{{"NELD_ID", "00000000000000000000000f"}}, {"update", good}, 69, "identifier '00000000000000000000000F' (from NELD_ID)"},
        {{{"NELD_SIMULATE_DEVICES", "0"}}, {"--simulate", "id"}, 1, "no NELD interface found"},
        {{{"NELD_SIMULATE_DEVICES", "3"}}, {"--simulate", "list"}, 0, ""},
        {{{"NELD_SIMULATE_DEVICES", "-1"}}, {"--simulate", "list"}, 64, "NELD_SIMULATE_DEVICES"},
        {{{"NELD_SIMULATE_DEVICES", "abc"}}, {"--simulate", "list"}, 64, "NELD_SIMULATE_DEVICES"},
        {{{"NELD_SIMULATE_DEVICES", "2x"}}, {"--simulate", "list"}, 64, "NELD_SIMULATE_DEVICES"},
        {{{"NELD_SIMULATE_DEVICES", "65"}}, {"--simulate", "list"}, 64, "from 0 to 64, not '65'"},
        {{{"NELD_SIMULATE_DEVICES", "65"}}, {"check", good}, 0, ""},
    };
    for (const Case& c : cases) {
        world.interfaces.clear();
        // A single device, so an update with no effective selection has exactly one to take; the
        // pointer is kept to count its writes afterwards.
        auto device = Device();
        // The scopes live until the end of this iteration: they cover the run and end before the
        // next row sets its own variables.
        std::vector<std::unique_ptr<test::ScopedEnvironment>> environment;
        for (const auto& [name, value] : c.environment)
            environment.push_back(std::make_unique<test::ScopedEnvironment>(name, value));
        std::vector<std::string> args = c.args;
        // Goes in front of the command, except in the row that tests an empty --history, where the
        // option under test must stand alone.
        if (std::find(args.begin(), args.end(), "--history") == args.end()) args.insert(args.begin(), "--no-history");
        const std::string shown = (c.environment.empty() ? "" : c.environment[0].first) + std::string(" ") + c.args[0];
        EXPECT_EQ(Neld(args), c.exit) << shown << ": " << Err();
        EXPECT_NE(Err().find(c.says), std::string::npos) << shown << ": " << Err();
        // A usage error must be found before anything is sent. Rows with another status pass here
        // whatever was written.
        EXPECT_TRUE(c.exit != 64 || device->Writes() == 0) << shown;
    }
}

// `list` marks the device the same selection would take, or none and why.
TEST_F(OutcomeTest, ListMarksWhatTheSelectionWouldTake)
{
    AddDevice(kFirst);
    // back() is the interface just added, so the port has to be set before the next one is plugged
    // in.
    world.interfaces.back().port = "1-1";
    // Takes index 1, between the two NELD devices, so the second NELD device is interfaces[2]
    // below.
    world.AddOther("\\\\?\\hid#vid_046d&pid_c077#1", L"Logitech", L"Mouse");
    world.AddNeld(std::make_shared<sim::NeldDevice>(kSecond), "hidraw7");
    world.interfaces.back().port = "1-2";
    const std::string first = world.interfaces[0].path;
    const std::string second = world.interfaces[2].path;
    struct Case {
        std::vector<std::string> selection;
        std::string marked;  // empty: none
        const char* why;
    };
    // With no selection the first NELD device is marked. Replacing the first digit of kSecond
    // turns "20..." into "30...", a well-formed identifier that no device has.
    const std::vector<Case> cases = {
        {{}, first, ""},
        {{"--port", "1-2"}, second, ""},
        {{"--port", "9-9"}, "", "no NELD device matches port '9-9'"},
        {{"--id", HexOf(kSecond)}, second, ""},
        {{"--id", HexOf(kSecond).replace(0, 1, "3")}, "", "no NELD device matches identifier"},
        {{"--device", second}, second, ""},
        {{"--device", "/nope"}, "", "no listed NELD interface has the path '/nope'"},
#if defined(__linux__)
        {{"--device", "/dev/hidraw7"}, second, ""},
#endif
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.selection;
        args.insert(args.end(), {"--json", "list"});
        // list succeeds even when the selection matches nothing; the reason then goes into the
        // note.
        ASSERT_EQ(Neld(args), 0) << Out();
        const auto document = OutDocuments().at(0);
        // Paths are joined, so two marked interfaces would give a string equal to neither path and
        // fail the comparison.
        std::string marked;
        for (const auto& hid : document["interfaces"])
            if (hid["target"] == true) marked += hid["path"].get<std::string>();
        const std::string shown = c.selection.empty() ? "no selection" : c.selection[0] + " " + c.selection[1];
        EXPECT_EQ(marked, c.marked) << shown;
        if (c.marked.empty()) EXPECT_NE(document.value("note", "").find(c.why), std::string::npos) << shown << Out();
        else EXPECT_FALSE(document.contains("note")) << shown << Out();
        // Only rows that mark nothing go on to the other commands, which must refuse with 69 and
        // the same reason.
        if (!c.marked.empty()) continue;
        // What list says of a selection that takes nothing, every command says.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"id"}, {"update", good}, {"update", "--all", good}}) {
            std::vector<std::string> run = c.selection;
            run.push_back("--no-history");
            run.insert(run.end(), command.begin(), command.end());
            EXPECT_EQ(Neld(run), 69) << shown << " " << command.back();
            EXPECT_NE(Err().find(c.why), std::string::npos) << shown << " " << command.back() << "\n" << Err();
        }
    }
#if defined(__linux__)
    ASSERT_EQ(Neld({"--port", "1-2", "list"}), 0);
    EXPECT_NE(Out().find("* " + second + "  /dev/hidraw7  port 1-2"), std::string::npos) << Out();
    // The node name given to AddNeld selects the same device as its path does, and id prints
    // nothing but the identifier and a newline.
    ASSERT_EQ(Neld({"--device", "/dev/hidraw7", "id"}), 0) << Err();
    EXPECT_EQ(Out(), HexOf(kSecond) + "\n");
#endif
}

// A name taken from a file or a device reaches the terminal without its
// control characters: text mode is for a person's screen.
TEST_F(OutcomeTest, NamesCannotDriveTheTerminal)
{
#if defined(_WIN32)
    // Windows allows no control character in a file name.
    const std::string named = Image("named.neld", 3);
#else
    // ESC [2J clears a screen, and C2 9B is the UTF-8 form of the one-character CSI. The literal
    // is split because "\x9B1" would be read as one longer hex escape.
    const std::string named = Image("\x1b[2Jred\xC2\x9B" "1m.neld", 3);
#endif
    // An escape sequence that sets the window title, ended by BEL, placed in a device path so that
    // list has to print it.
    world.AddOther("\\\\?\\hid#vid_0912&pid_a077#\x1b]0;title\x07", L"x", L"y");
    const std::vector<std::vector<std::string>> cases = {
        {"check", named}, {"update", named + ".missing"}, {"list"}, {"--device", "\x1b[31m", "id"},
        {"--history", history, "history"},
    };
    AddDevice(kFirst);
    // Must come before the loop: it writes the record with the hostile name that the history case
    // reads back.
    ASSERT_EQ(Neld({"--history", history, "update", named}), 0) << Err();
    for (const auto& args : cases) {
        Neld(args);
        const std::string said = Out() + Err();
        // Guards against an empty pass, since silence would satisfy both searches below.
        EXPECT_FALSE(said.empty()) << args[0];
        EXPECT_EQ(said.find_first_of("\x1b\x07"), std::string::npos) << args[0] << ": " << said;
        // Searched as a pair, because either byte alone may belong to a harmless UTF-8 character.
        EXPECT_EQ(said.find("\xC2\x9B"), std::string::npos) << args[0] << ": " << said;
    }
}

// A run given a device's path, as every worker of --all is, opens no other
// NELD device, not even to read its identity.
TEST_F(OutcomeTest, ADevicePathOpensNoOtherDevice)
{
    AddDevice(kFirst);
    AddDevice(kSecond);
    // The other device is listed first, so a run that opened interfaces in order until one matched
    // would be caught.
    const std::string other = world.interfaces[0].path;
    const std::string mine = world.interfaces[1].path;
    const std::vector<std::vector<std::string>> cases = {
        {"id"}, {"update", good}, {"--wait=1", "id"}};
    for (const auto& command : cases) {
        // Keeps the counts to this command; opens from the previous one would blur them.
        world.journal.Clear();
        std::vector<std::string> args = {"--no-history", "--device", mine};
        args.insert(args.end(), command.begin(), command.end());
        EXPECT_EQ(Neld(args), 0) << command[0] << Err();
        const auto opened = world.journal.Details(sim::Call::Open);
        EXPECT_EQ(std::count(opened.begin(), opened.end(), other), 0) << command[0];
        // Shows that the journal does record opens, without which the zero above would prove
        // nothing.
        EXPECT_NE(std::count(opened.begin(), opened.end(), mine), 0) << command[0];
    }
}

}  // namespace
