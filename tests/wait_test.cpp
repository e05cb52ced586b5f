/*
 * Runs commands with `--wait` against the fixture's simulated world and judges them by exit
 * status, output and the time on the world's clock. Neld() returns only when the command has
 * ended, so whatever must happen during a wait is done from world.beforeEnumeration, which checks
 * the clock and then plugs in a device or requests a stop. The statuses told apart are 0 for a
 * device found, 124 for a wait that ran out, 130 for a stop and 64 for a bad option value.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/shared/stop_request.h"
#include "neld_fixture.h"

namespace {

constexpr const char* kWaiting = "neld: waiting for a NELD device\u2026\n";

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class WaitTest : public test::NeldTest {};

TEST_F(WaitTest, IdWaitsForADeviceThatIsPluggedInLater)
{
    auto device = AddDevice({7});
    device->Unplug();
    world.beforeEnumeration = [this, device](unsigned) {
        if (world.clock.NowMs() >= 3000) device->Plug();
    };
    ASSERT_EQ(Neld({"--wait", "id"}), 0) << Err();
    EXPECT_EQ(Out(), "070000000000000000000000\n");
    EXPECT_EQ(Occurrences(Err(), kWaiting), 1u) << Err();
    const auto& sleeps = world.clock.Sleeps();
    // Looks at 0, 250, ... 2750 ms find nothing and each is followed by a sleep, which makes 12;
    // the look at 3000 ms plugs the device in first. Sleeps of other lengths are not counted.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 250u), 12) << "polled every 250 ms until the device came";
}

// Every command that waits ends at the wait's end, with its own status.
TEST_F(WaitTest, AWaitThatRunsOutExitsWithItsOwnStatus)
{
    const std::string image = Image("i.neld", 1);
    const std::vector<std::vector<std::string>> commands = {
        {"id"}, {"update", image}, {"update", "--all", image}, {"update", "--each", image}};
    for (const auto& command : commands) {
        // The clock runs on from one command to the next, so each wait is measured from its own
        // start.
        const std::uint64_t start = world.clock.NowMs();
        std::vector<std::string> args{"--wait=2", "--no-history"};
        args.insert(args.end(), command.begin(), command.end());
        EXPECT_EQ(Neld(args), 124) << command.back();
        EXPECT_EQ(Occurrences(Err(), kWaiting), 1u) << command.back();
        EXPECT_EQ(world.clock.NowMs() - start, 2000u) << command.back();
    }
    EXPECT_EQ(Neld({"--json", "--wait=0.5", "--no-history", "update", image}), 124);
    const auto documents = OutDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]["exit"], 124);
}

// A device that never answers its identifier request cannot hold the lookup
// past the wait's end for its whole reply wait (20 s).
TEST_F(WaitTest, TheWaitsEndCutsALookupInProgressShort)
{
    auto silent = AddDevice({9});
    silent->faults.neverEcho = true;
    EXPECT_EQ(Neld({"--wait=2", "--id", "000000000000000000000001", "id"}), 124);
    // No start time is subtracted, so this relies on the clock beginning at 0. The slack is two
    // reply polls beyond the 2000 ms wait.
    EXPECT_LE(world.clock.NowMs(), 2000u + 2 * REPLY_POLL_INTERVAL_MS);
}

TEST_F(WaitTest, AStopRequestEndsTheWait)
{
    world.beforeEnumeration = [this](unsigned) {
        if (world.clock.NowMs() >= 1000) cli::RequestStop();
    };
    EXPECT_EQ(Neld({"--wait", "id"}), 130);
    // Without this the request would still stand for whatever runs next in the same process.
    cli::ClearStopRequest();
}

TEST_F(WaitTest, WaitingOptionsThatMakeNoSense)
{
    EXPECT_EQ(Neld({"--wait=soon", "id"}), 64);
    EXPECT_EQ(Neld({"--wait=-1", "id"}), 64);
    EXPECT_EQ(Neld({"--wait=", "id"}), 64) << "an empty value does not mean for ever";
}

}  // namespace

namespace {

TEST_F(WaitTest, ADevicePathWaitedForNeedNotBeThereYet)
{
    auto device = AddDevice({3});
    // Read before unplugging, while interfaces[0] is certain to be this device.
    const std::string path = world.interfaces[0].path;
    device->Unplug();
    world.beforeEnumeration = [this, device](unsigned) {
        if (world.clock.NowMs() >= 500) device->Plug();
    };
    EXPECT_EQ(Neld({"--device", path, "--wait=5", "id"}), 0) << Err();
    EXPECT_EQ(Out(), "030000000000000000000000\n");
}

}  // namespace

namespace {

// A wait that runs out says what the looks found: the reason of the last
// look that saw the devices, not of one the wait's end cut short. A wait
// always looks once, however short it is.
TEST_F(WaitTest, AWaitThatRunsOutSaysWhatTheLooksFound)
{
    struct Case {
        const char* wait;
        bool present;
        DWORD reservedBy;
        bool silent;  // asked for its identifier, it never answers
        int exit;
        const char* says;
    };
    const Case cases[] = {
        {"--wait=1", false, 0, false, 124, "last: no NELD device found"},
        {"--wait=1", true, 4242, false, 124, "being updated by process 4242"},
        {"--wait=0", true, 0, false, 0, ""},
        {"--wait=0", false, 0, false, 124, "last: no NELD device found"},
        {"--wait=0.01", true, 0, true, 124, "which ended before a look at the devices was done"},
    };
    for (const Case& c : cases) {
        // Drops the previous row's device, so that interfaces[0] below is the one this row adds. A
        // row with reservedBy set must therefore also have present set.
        world.interfaces.clear();
        if (c.present) AddDevice({3})->faults.neverEcho = c.silent;
        if (c.reservedBy != 0) world.interfaces[0].reservedBy = c.reservedBy;
        std::vector<std::string> args = {c.wait, "--no-history", "id"};
        // Looking for a given identifier is what makes the command ask the device for it, and so
        // meet the silence.
        if (c.silent) args.insert(args.begin(), {"--id", "030000000000000000000000"});
        EXPECT_EQ(Neld(args), c.exit) << c.wait << "\n" << Err();
        // An empty `says` is found at position 0 of any text, so the row that succeeds checks
        // nothing here.
        EXPECT_NE(Err().find(c.says), std::string::npos) << c.wait << "\n" << Err();
    }
}

}  // namespace
