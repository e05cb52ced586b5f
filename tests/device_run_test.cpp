// A run (an update, one read-ID transaction) stays on the device its first
// report found, holds a reservation on it for its length, and tells the
// channel's observers what became of every report.
#include <gtest/gtest.h>

#include "update_fixture.h"

namespace {

using sim::Call;

// Keeps what the channel tells its observers, in order of arrival, so a test can inspect a run
// after it ends. A number whose echo did not come is kept as a pair: the sequence number, then the
// reads spent waiting for it.
class Recorder : public ChannelObserver {
public:
    void OnReport(const ChannelReport& event) override { events.push_back(event); }
    void OnNoEcho(std::uint16_t seq, unsigned reads) override { noEchoes.push_back({seq, reads}); }
    std::vector<ChannelReport> events;
    std::vector<std::pair<std::uint16_t, unsigned>> noEchoes;
};

class DeviceRunTest : public test::UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        UseImage(image);
    }

    // From lookup `enumeration` on, the first device is held by another holder.
    void HoldFirstFrom(unsigned enumeration)
    {
        // The condition is "from this lookup on" rather than "at this lookup", so the device stays
        // held through the retries, which look it up again.
        world.beforeEnumeration = [this, enumeration](unsigned n) {
            if (n >= enumeration) world.interfaces[0].heldByOther = true;
        };
    }

    const std::vector<std::uint8_t> image = sample::MakeImage(130);  // 3 groups
    // Members are built in this order, so the first device gets interfaces[0] and the second
    // interfaces[1]; the tests index the world by that.
    std::shared_ptr<sim::NeldDevice> first = AddDevice({1});
    std::shared_ptr<sim::NeldDevice> second = AddDevice({2});
    Recorder recorder;
    // Declared after the recorder it refers to, so it is destroyed first, while the recorder still
    // exists.
    ScopedChannelObserver observing{recorder, channel};
};

TEST_F(DeviceRunTest, AnUpdateNeverMovesToAnotherDevice)
{
    // Each step looks the device up twice, once to send and once to read. 70 whole steps use
    // lookups 1 to 140, so lookup 141 is the send of step 71. Start, header, 64 blocks and a group
    // end make 67 steps, which puts step 71 among the second group's blocks.
    HoldFirstFrom(2 * 70 + 1);  // in the second group, at a send
    EXPECT_EQ(Run(), ERR_BLOCK);

    EXPECT_TRUE(second->SetReports().empty()) << "nothing reached the second device";
    EXPECT_EQ(first->SetReports().size(), 70u) << "start, header, a group and its end, and 2 blocks";
    ASSERT_FALSE(recorder.events.empty());
    // Refers into the recorder's vector, so it must be read before the next run appends events and
    // may move them.
    const ChannelReport& last = recorder.events.back();
    EXPECT_EQ(last.outcome, ReportOutcome::PinnedGone);
    EXPECT_EQ(last.path, world.interfaces[0].path);

    // The hook has to go as well as the flag: left in place, it would hold the device again from
    // lookup 141 on.
    world.beforeEnumeration = nullptr;
    world.interfaces[0].heldByOther = false;
    EXPECT_EQ(Run(), 0) << "the next run finds the first device again";
    EXPECT_EQ(first->ReassembledImage(), test::AsDeviceSeesIt(image));
    EXPECT_TRUE(second->SetReports().empty());
}

TEST_F(DeviceRunTest, BothHalvesOfAReadIdGoToOneDevice)
{
    Library();
    HoldFirstFrom(2);  // the send found the first device; the read would find the second
    EXPECT_EQ(Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket), 0);
    EXPECT_EQ(first->SetReports().size(), 1u);
    EXPECT_EQ(second->Reads(), 0u);
    EXPECT_EQ(recorder.events.back().outcome, ReportOutcome::PinnedGone);
}

TEST_F(DeviceRunTest, TheRunReservesItsDeviceAndLetsGoAfter)
{
    EXPECT_EQ(Run(), 0);
    // The run makes two lookups in each of its 135 steps, yet the log has a single entry, so the
    // reservation is taken once and kept between steps.
    EXPECT_EQ(world.ReservationLog(), std::vector<std::string>{world.interfaces[0].path}) << "once, for the run";
    EXPECT_TRUE(world.ReservedPaths().empty());

    Library();
    EXPECT_EQ(Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket), 1);
    // The log adds up over the test: one entry from the update, one from this transaction.
    EXPECT_EQ(world.ReservationLog().size(), 2u) << "a read ID on its own is a run";
    EXPECT_TRUE(world.ReservedPaths().empty());
}

TEST_F(DeviceRunTest, TwoChannelsShareNothing)
{
    Library();
    NeldHidLibrary otherLibrary;
    Channel other(otherLibrary);
    Recorder otherRecorder;
    const ScopedChannelObserver observingOther(otherRecorder, other);
    // Without the restriction this channel's lookup would start at the first device too, and the
    // two could not be told apart by where their reports land.
    other.RestrictTo(world.interfaces[1].path);
    // The leading :: picks the process-wide packet and counter; the unqualified names below are
    // those of the fixture's channel. Both are copied before any command, to compare at the end.
    const DataUSB_t windowPacket = ::outPacket;
    const std::uint16_t windowCounter = ::sequenceCounter;
    outPacket[20] = 0x99;  // carried over from an earlier command of this channel only
    {
        // This channel's run is pinned to the first device; were the run
        // shared, the other channel's report would be refused as another device.
        const DeviceRun run(channel);
        // Runs inside the open DeviceRun, so the pin and reservation outlast the transaction. The
        // other channel has no such run around its transaction and has let go by the time the
        // checks follow.
        ASSERT_EQ(Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket), 1);
        ASSERT_EQ(other.Transaction(CMD_READ_ID, other.NextSequenceNumber(), other.OutPacket(), other.InPacket()), 1);
        EXPECT_EQ(channel.PinnedPath(), world.interfaces[0].path);
        EXPECT_TRUE(other.PinnedPath().empty()) << "the other channel's run ended with its transaction";
        EXPECT_EQ(world.ReservedPaths(), std::vector<std::string>{world.interfaces[0].path});
    }
    // Each channel numbers its own commands from 2 and sends its own bytes.
    sim::NeldDevice::Report mine{0x00, 0x00, 0x02, 0x00, 0x04, 0x00};
    // A report has one byte ahead of the packet, so packet byte 20 travels as report byte 21.
    mine[21] = 0x99;
    const sim::NeldDevice::Report others{0x00, 0x00, 0x02, 0x00, 0x04, 0x00};
    EXPECT_EQ(first->SetReports(), std::vector<sim::NeldDevice::Report>{mine});
    EXPECT_EQ(second->SetReports(), std::vector<sim::NeldDevice::Report>{others});
    // The answers carry the identifiers the devices were added with, 1 and 2, so neither channel
    // read the other's reply.
    EXPECT_EQ(inPacket[PACKET_IDENTIFIER], 1);
    EXPECT_EQ(other.InPacket()[PACKET_IDENTIFIER], 2);
    // And the window's process-wide packets and counter saw none of it.
    EXPECT_EQ(std::memcmp(&::outPacket, &windowPacket, PACKET_SIZE), 0);
    EXPECT_EQ(::sequenceCounter, windowCounter);
    EXPECT_TRUE(channel.Restriction().empty());
    EXPECT_TRUE(world.ReservedPaths().empty());
    ASSERT_FALSE(recorder.events.empty());
    ASSERT_FALSE(otherRecorder.events.empty());
    for (const ChannelReport& event : recorder.events) EXPECT_EQ(event.path, world.interfaces[0].path);
    for (const ChannelReport& event : otherRecorder.events) EXPECT_EQ(event.path, world.interfaces[1].path);
}

TEST_F(DeviceRunTest, ADeviceReservedByAnotherProcessIsPassedOverAndRefusedAtOnceWhenNoneIsFree)
{
    world.interfaces[0].reservedBy = 4242;
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(first->SetReports().empty());
    EXPECT_EQ(second->ReassembledImage(), test::AsDeviceSeesIt(image)) << "the free device takes the run";
    EXPECT_EQ(world.ReservationLog().back(), world.interfaces[1].path);

    world.interfaces[1].reservedBy = 4343;
    recorder.events.clear();
    // Drops the calls of the successful run above, so that the SetFeature count below covers the
    // refused run only.
    world.journal.Clear();
    EXPECT_EQ(Run(), ERR_START);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].outcome, ReportOutcome::Busy);
    EXPECT_EQ(recorder.events[0].path, world.interfaces[0].path) << "the first busy device is named";
    // Holder and path come from the same device: 4242 holds the first, 4343 the second.
    EXPECT_EQ(recorder.events[0].holder, 4242u);
    EXPECT_EQ(Count(Call::SetFeature), 0u);
}

// Differs from a device another process has reserved, which is passed over: here the second device
// is free and still must not be used.
TEST_F(DeviceRunTest, AReservationTheSystemRefusesStopsTheLookupThere)
{
    world.interfaces[0].reservationRefusal = ERROR_ACCESS_DENIED;
    EXPECT_EQ(Run(), ERR_START);
    EXPECT_TRUE(second->SetReports().empty()) << "the order is kept: no device after it is tried";
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].outcome, ReportOutcome::Unreserved);
    EXPECT_EQ(recorder.events[0].error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(DeviceRunTest, AReservationHeldForAMomentIsWaitedOut)
{
    // Another process's look at the device, as `neld list` takes one.
    world.interfaces[0].reservedBy = 4242;
    // With reservedBy alone the run would go to the second device, as tested above. The limit
    // makes the reservation a passing one, and the run must then still take the first.
    world.interfaces[0].reservedForAttempts = 2;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(first->ReassembledImage(), test::AsDeviceSeesIt(image));
    EXPECT_EQ(world.ReservationLog(), std::vector<std::string>{world.interfaces[0].path});
}

TEST_F(DeviceRunTest, AShortCollisionIsWaitedOut)
{
    world.interfaces[0].heldForOpens = 3;
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(second->SetReports().empty());
    EXPECT_EQ(first->ReassembledImage(), test::AsDeviceSeesIt(image));
    // Start and header are 2 steps, the blocks 130 and the group ends 3 (groups of 64, 64 and 2).
    // Those 135 steps sleep twice each, which gives 270, and the 3 held opens add one pause each:
    // 273.
    EXPECT_EQ(world.clock.Sleeps().size(), 2 * (2 + 130 + 3) + 3u) << "the steps' own sleeps and 3 retries";
}

TEST_F(DeviceRunTest, ObserversSeeEveryReportAndWhyTheLookupFailed)
{
    EXPECT_EQ(Run(), 0);
    const auto sets = world.journal.Details(Call::SetFeature);
    const auto gets = world.journal.Details(Call::GetFeature);
    ASSERT_EQ(recorder.events.size(), sets.size() + gets.size());
    // The journal lists sets and gets separately while the events mix both in the order they
    // happened, so each direction advances its own index.
    std::size_t set = 0, get = 0;
    for (const ChannelReport& event : recorder.events) {
        EXPECT_EQ(event.outcome, ReportOutcome::Moved);
        const bool isSet = event.direction == ReportDirection::Set;
        EXPECT_EQ(sim::Hex(event.report, REPORT_SIZE), isSet ? sets[set++] : gets[get++]);
    }

    recorder.events.clear();
    // The two devices fail to open for different reasons, so the checks can tell that each listed
    // entry keeps its own error and the walk went on past the first.
    world.interfaces[0].accessDenied = true;
    world.interfaces[1].heldByOther = true;
    EXPECT_EQ(Run(), ERR_START);
    ASSERT_EQ(recorder.events.size(), 1u);
    const ChannelReport& failed = recorder.events[0];
    EXPECT_EQ(failed.outcome, ReportOutcome::NoDevice);
    EXPECT_EQ(failed.walked, 2);
    ASSERT_EQ(failed.listed.size(), 2u);
    EXPECT_EQ(failed.listed[0].openError, ERROR_ACCESS_DENIED);
    EXPECT_EQ(failed.listed[1].openError, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(failed.listed[1].identity, UNKNOWN_DEVICE_IDENTITY);
}

TEST_F(DeviceRunTest, ARefusedReportCarriesTheSystemsReason)
{
    // The third report is the first block, after start and header, hence ERR_BLOCK.
    first->faults.failWrite = 3;
    EXPECT_EQ(Run(), ERR_BLOCK);
    // Valid only until the events are cleared below; all checks on it come before that.
    const ChannelReport& failed = recorder.events.back();
    EXPECT_EQ(failed.outcome, ReportOutcome::Refused);
    EXPECT_EQ(failed.error, ERROR_GEN_FAILURE);
    EXPECT_FALSE(failed.errorText.empty());

    recorder.events.clear();
    // Clears the refused write first, so that the missing echo is the only fault left for the
    // transaction.
    first->faults = {};
    first->faults.neverEcho = true;
    Library();
    EXPECT_EQ(Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket), 0);
    ASSERT_EQ(recorder.noEchoes.size(), 1u);
    // The second half of the pair is the read count: the transaction gives up only after using all
    // the reads it is allowed.
    EXPECT_EQ(recorder.noEchoes[0].second, REPLY_MAX_READS);
}

}  // namespace

#include "window_fixture.h"

namespace {

class SplitUpdateWindowTest : public test::WindowTest {};

// Repeats the fixture's strike through the window's own button, to show that its handler also
// keeps the whole update on one device.
TEST_F(SplitUpdateWindowTest, TheWindowsUpdateStaysOnItsDevice)
{
    auto first = AddDevice({1});
    auto second = AddDevice({2});
    const std::vector<std::uint8_t> image = sample::MakeImage(130);
    Open(WriteImage("image.neld", image));
    // "Above 140" is the same point as lookup 141 in the test without a window: the send of step
    // 71, after 70 reports have reached the first device.
    world.beforeEnumeration = [this](unsigned n) {
        if (n > 2 * 70) world.interfaces[0].heldByOther = true;
    };
    vcl::headless::Click(*Form1->Button1);
    EXPECT_EQ(Form1->Label2->Caption, "Ошибка 0x04");
    EXPECT_TRUE(second->SetReports().empty());
    EXPECT_EQ(first->SetReports().size(), 70u);
}

}  // namespace
