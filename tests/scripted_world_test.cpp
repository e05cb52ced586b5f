// The scripted world in one process, in virtual time: what is plugged when,
// the faults each plug shows to a real update, and what two processes of one
// run (two worlds over one run folder) agree on.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "own_channel.h"
#include "sample/sample_image.h"
#include "sim/world/scripted_world.h"
#include "temp_dir.h"
#include "update/Filedata.h"
#include "update/update_sequencer.h"

namespace {

// Both fault tests and the timeline test run on this script. Times are seconds from the start of
// the run, so 0.2 is 200 ms in the world's clock. The tests pick events by index, and the opening
// comment line is not an event: adding or moving a line shifts those indices.
const char* const kIssueScript =
    "# seconds since the run started, then what happens\n"
    "0.0 plug 1-1\n"
    "0.2 plug 1-2 hang-at 40\n"
    "0.4 plug 1-3 fail-at 30 4\n"
    "0.4 plug 1-4 fail-at 30 4 once\n"
    "0.6 plug 1-5 vanish-at 100\n"
    "6.0 unplug 1-1\n"
    "6.5 plug 1-1 id 0102030405060708090a0b0c unplug-after-done 0.5\n";

// A script that fails to parse is reported here but does not stop the test, which then goes on
// with whatever script the parse left.
sim::WorldScript Parsed(const std::string& text)
{
    const sim::ScriptParse parse = sim::ParseWorldScript(text);
    EXPECT_EQ(parse.problem, "");
    return parse.script;
}

// Names each board as port and plug number, so "1-1#2" is the second board put into port 1-1. A
// replug therefore shows up as a change even though the port is the same.
std::vector<std::string> Ports(const sim::ScriptedWorld& world)
{
    std::vector<std::string> ports;
    for (const sim::PluggedDevice& plugged : world.Plugged())
        ports.push_back(plugged.port + "#" + std::to_string(plugged.plug));
    return ports;
}

TEST(WorldScriptTest, EveryLineIsReadOrRefusedWithItsLine)
{
    const sim::WorldScript script = Parsed(kIssueScript);
    // Seven events from eight lines. Index 3 is the `once` fault on 1-4, index 2 the same fault on
    // 1-3 without it, and index 6 the replug of 1-1, whose 0.5 seconds are kept as 500 ms.
    ASSERT_EQ(script.events.size(), 7u);
    EXPECT_EQ(*script.events[3].faults.failAt, 30u);
    EXPECT_EQ(script.events[3].faults.failCode, 4);
    EXPECT_TRUE(script.events[3].faults.failOnce);
    EXPECT_FALSE(script.events[2].faults.failOnce);
    EXPECT_EQ(*script.events[6].faults.unplugAfterDoneMs, 500u);
    EXPECT_EQ(script.events[6].identifier->back(), 0x0c);

    // `line` counts every line of the text from 1, blank ones and comments too: the bad event
    // after an empty line and a comment is reported at 3.
    const struct {
        const char* text;
        unsigned line;
    } bad[] = {
        {"0 plug 1-1\n-1 plug 1-2\n", 2},         {"1e3 plug 1-1\n", 1},
        {"0 plug\n", 1},                          {"0 plug 1/1\n", 1},
        {"0 plug 1-1 fail-at 3 5\n", 1},          {"0 plug 1-1 hang-at 0\n", 1},
        {"0 plug 1-1 id 12\n", 1},                {"0 unplug 1-1 once\n", 1},
        {"\n# c\n0 jump 1-1\n", 3},               {"0 plug 1-1 unplug-after-done\n", 1},
        {"2000000 plug 1-1\n", 1},
    };
    for (const auto& c : bad) {
        const sim::ScriptParse parse = sim::ParseWorldScript(c.text);
        EXPECT_NE(parse.problem, "") << c.text;
        EXPECT_EQ(parse.line, c.line) << c.text;
        EXPECT_TRUE(parse.script.events.empty());
    }
    EXPECT_EQ(sim::ParseWorldScript(sim::BUILT_IN_STATION_SCRIPT).problem, "");
}

TEST(ScriptedWorldTest, PlugsFollowTheScriptAndAReplugIsANewBoard)
{
    sim::ScriptedWorld world(Parsed(kIssueScript), std::make_unique<sim::MemoryMarks>(), false);
    // Moments are absolute and must ascend, since the loop sleeps only the difference to the time
    // already run, and an earlier moment would wrap to a huge sleep. The row at 600 takes in the
    // plugs of both 0.4 and 0.6.
    const struct {
        std::uint64_t atMs;
        std::vector<std::string> ports;
    } timeline[] = {
        {0, {"1-1#1"}},
        {200, {"1-1#1", "1-2#1"}},
        {600, {"1-1#1", "1-2#1", "1-3#1", "1-4#1", "1-5#1"}},
        {6000, {"1-2#1", "1-3#1", "1-4#1", "1-5#1"}},
        {6500, {"1-1#2", "1-2#1", "1-3#1", "1-4#1", "1-5#1"}},
    };
    for (const auto& moment : timeline) {
        world.clock.Sleep(static_cast<DWORD>(moment.atMs - world.RunMs()));
        EXPECT_EQ(Ports(world), moment.ports) << moment.atMs;
    }
    // The replug at 6.5 is the last line with a time. Its `unplug-after-done` does not count as a
    // coming change, because no update has been run here to start that delay.
    EXPECT_FALSE(world.NextScriptedChangeMs().has_value());
    const std::vector<sim::PluggedDevice> plugged = world.Plugged();
    EXPECT_NE(plugged[0].path, world.Plugged()[1].path);
    EXPECT_EQ(plugged[0].identifier.back(), 0x0c) << "the second board is the one the script names";
}

class ScriptedUpdateTest : public ::testing::Test, public test::OwnChannel {
protected:
    // One update of the device on `port`, in a fresh library, as a worker does.
    std::uint8_t UpdatePort(sim::ScriptedWorld& world, const std::string& port)
    {
        // Declared before the library so that it outlives it: the library is destroyed while this
        // world is still the backend in use.
        const platform::ScopedBackend use(world);
        NeldHidLibrary library;
        BindLibrary(&library);
        // A port with nothing in it gets a path nothing has.
        channel.RestrictTo(port);
        // The device's path replaces the bare port name if the port is occupied. Otherwise the
        // name stays as the restriction and matches no device, so the update cannot fall on a
        // board in another port.
        for (const sim::PluggedDevice& plugged : world.Plugged())
            if (plugged.port == port) channel.RestrictTo(plugged.path);
        const std::uint8_t code = RunUpdate(
            UpdateImage{image.data(), static_cast<std::uint32_t>(image.size())}, channel, [] {}, [](int) {});
        // The channel belongs to the fixture and outlasts this call, so its restriction is lifted
        // for the next one. The library is local and must be unbound before it goes out of scope,
        // or the binding would dangle.
        channel.RestrictTo({});
        BindLibrary(nullptr);
        return code;
    }

    const std::vector<std::uint8_t> image = sample::MakeImage(100);  // 104 steps
};

TEST_F(ScriptedUpdateTest, EachPlugShowsItsFaultsToAnUpdate)
{
    sim::ScriptedWorld world(Parsed(kIssueScript), std::make_unique<sim::MemoryMarks>(), false);
    // One second is past the last of the five plugs at 0.6 and well before 1-1 is pulled at 6.0,
    // so every port in the table starts out occupied.
    world.clock.Sleep(1000);
    const struct {
        const char* port;
        std::uint8_t first, second;
    } cases[] = {
        {"1-1", 0, 0},        // passes, and again
        {"1-2", 0x04, 0x01},  // stops answering at step 40, a block, and stays so
        {"1-3", 0x04, 0x04},  // refuses the first block from step 30 on, each time
        {"1-4", 0x04, 0},     // ...only on its first attempt
        {"1-5", 0x04, 0x01},  // gone at step 100, for good
    };
    // Both updates of a port meet the same plug, so what the first did to it carries over: the
    // single failure of 1-4 is used up, while the hang of 1-2 remains.
    for (const auto& c : cases) {
        EXPECT_EQ(UpdatePort(world, c.port), c.first) << c.port;
        EXPECT_EQ(UpdatePort(world, c.port), c.second) << c.port << ", again";
    }
    // 32 bytes and then 100 records of 35 make 3532. The board took the image twice, so a second
    // update starts the reassembly afresh instead of appending to it.
    EXPECT_EQ(world.DeviceOf("1-1", 1)->ReassembledImage().size(), 32u + 35u * 100u);
}

TEST(SharedRunTest, TwoProcessesOfOneRunShareReservationsAndVanishing)
{
    test::TempDir run("shared_run");
    const sim::WorldScript script = Parsed("0 plug 1-1 vanish-at 2\n0 plug 1-2\n");
    // The worlds share nothing in memory but the script; what one learns of the other goes through
    // the marks in the common folder.
    sim::ScriptedWorld first(script, std::make_unique<sim::FolderMarks>(run.Path()), true);
    sim::ScriptedWorld second(script, std::make_unique<sim::FolderMarks>(run.Path()), true);
    // Taken from the first world and used in both, which works only because the same script gives
    // a plug the same path in each.
    const std::string path = first.Plugged()[1].path;

    DWORD holder = 0;
    const HANDLE held = first.ReserveDevice(path.c_str(), &holder);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(second.ReserveDevice(path.c_str(), &holder), INVALID_HANDLE_VALUE) << "busy for the other";
    EXPECT_NE(holder, 0u) << "and it is told who holds it";
    first.ReleaseDevice(held);
    const HANDLE again = second.ReserveDevice(path.c_str(), &holder);
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << "free once released";
    second.ReleaseDevice(again);

    // A device that vanishes in one process's hands is gone for the other too.
    const HANDLE open = first.CreateFileA(first.Plugged()[0].path.c_str(), 0, 3, nullptr, 3, 0, nullptr);
    std::uint8_t start[42] = {0, 0, 2, 0, 5, 0};
    // The first report is step 1 and is accepted; the second reaches `vanish-at 2` and fails,
    // taking the device away.
    EXPECT_EQ(first.HidD_SetFeature(open, start, sizeof start), 1);
    std::uint8_t header[42] = {0, 0, 3, 0, 3, 0};
    EXPECT_EQ(first.HidD_SetFeature(open, header, sizeof header), 0);
    first.CloseHandle(open);
    EXPECT_EQ(second.Plugged().size(), 1u);
    EXPECT_EQ(second.Plugged()[0].port, "1-2");
}

}  // namespace
