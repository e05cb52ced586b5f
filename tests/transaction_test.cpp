#include <gtest/gtest.h>

#include "world_fixture.h"

namespace {

using sim::Call;

class TransactionTest : public test::ChannelTest {};

// The counter holds the number last handed out, 1 after a reset, so the first is 2. After 65535
// comes 1, as 0 is skipped.
TEST_F(TransactionTest, SequenceNumbersStartAtTwoAndWrapPastZero)
{
    EXPECT_EQ(NextSequenceNumber(), 2);
    EXPECT_EQ(NextSequenceNumber(), 3);
    sequenceCounter = 65534;
    EXPECT_EQ(NextSequenceNumber(), 65535);
    EXPECT_EQ(NextSequenceNumber(), 1);
}

TEST_F(TransactionTest, FirstReadIdGoesOutAsExactReport)
{
    auto device = AddDevice();
    Library();
    ASSERT_EQ(Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket), 1);
    ASSERT_EQ(device->SetReports().size(), 1u);
    // Report ID, packet byte 0, number 2 and the command, then 36 zeros: 42 bytes for a 41-byte
    // packet. Comparing the whole list also shows that no second report went out.
    const std::string expected = "00 00 02 00 04 00" + [] {
        std::string zeros;
        for (int i = 0; i < 36; ++i) zeros += " 00";
        return zeros;
    }();
    EXPECT_EQ(world.journal.Details(Call::SetFeature), std::vector<std::string>{expected});
}

TEST_F(TransactionTest, SequenceAndCommandAreLittleEndian)
{
    auto device = AddDevice();
    Library();
    outPacket[10] = 0x77;
    ASSERT_EQ(Transaction(CMD_START, 0x1234, outPacket, inPacket), 1);
    const auto& report = device->SetReports().at(0);
    EXPECT_EQ(report[0], 0x00);  // report ID
    EXPECT_EQ(report[1], 0x00);  // packet byte 0
    EXPECT_EQ(report[2], 0x34);
    EXPECT_EQ(report[3], 0x12);
    EXPECT_EQ(report[4], 0x05);
    EXPECT_EQ(report[5], 0x00);
    EXPECT_EQ(report[11], 0x77);  // untouched payload carries over
}

TEST_F(TransactionTest, EchoIsMatchedLowByteFirst)
{
    // A device that answers 12 34 to a command numbered 0x1234 has not echoed it.
    auto device = AddDevice();
    device->faults.echoWrongNumber = true;
    Library();
    // A wrong number counts as a stale reply and not as an error, so polling goes on to the limit.
    EXPECT_EQ(Transaction(CMD_START, 0x1234, outPacket, inPacket), 0);
    EXPECT_EQ(device->Reads(), REPLY_MAX_READS);
}

TEST_F(TransactionTest, FailedSendNeitherSleepsNorReads)
{
    Library();  // no device at all
    EXPECT_EQ(Transaction(CMD_START, NextSequenceNumber(), outPacket, inPacket), 0);
    EXPECT_EQ(Count(Call::Sleep), 0u);
    EXPECT_EQ(Count(Call::GetFeature), 0u);
}

TEST_F(TransactionTest, FirstFailedReadEndsAfterOneSleep)
{
    auto device = AddDevice();
    device->faults.failRead = 1;
    Library();
    EXPECT_EQ(Transaction(CMD_START, NextSequenceNumber(), outPacket, inPacket), 0);
    // The pause comes before the read, and a failed read, unlike a stale echo, is not tried again.
    EXPECT_EQ(world.clock.Sleeps(), std::vector<DWORD>{REPLY_POLL_INTERVAL_MS});
    EXPECT_EQ(device->Reads(), 1u);
}

TEST_F(TransactionTest, WaitPassesOverStaleEchoes)
{
    struct Case {
        unsigned echoOnRead;
        std::uint8_t result;
        unsigned reads;
    };
    for (const Case c : {Case{1, 1, 1}, Case{5, 1, 5}, Case{2000, 1, 2000}, Case{2001, 0, 2000}}) {
        NewProcess();
        world.interfaces.clear();
        library_.reset();
        auto device = AddDevice();
        device->faults.echoOnRead = c.echoOnRead;
        Library();
        EXPECT_EQ(Transaction(CMD_START, NextSequenceNumber(), outPacket, inPacket), c.result)
            << "echo on read " << c.echoOnRead;
        EXPECT_EQ(device->Reads(), c.reads) << "echo on read " << c.echoOnRead;
        EXPECT_EQ(world.journal.Count(Call::Sleep), c.reads);
        EXPECT_EQ(world.journal.Count(Call::SetFeature), 1u);
    }
}

TEST_F(TransactionTest, NeverEchoedCommandFailsAfterExactlyMaxReads)
{
    auto device = AddDevice();
    device->faults.neverEcho = true;
    Library();
    EXPECT_EQ(Transaction(CMD_START, NextSequenceNumber(), outPacket, inPacket), 0);
    EXPECT_EQ(device->Reads(), 2000u);
    EXPECT_EQ(world.clock.NowMs(), 2000u * 10u);
}

TEST_F(TransactionTest, FailedTransactionConsumesItsNumber)
{
    Library();
    EXPECT_EQ(Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket), 0);
    auto device = AddDevice();
    EXPECT_EQ(Transaction(CMD_START, NextSequenceNumber(), outPacket, inPacket), 1);
    // The failed attempt used up 2.
    EXPECT_EQ(device->SetReports().at(0)[2], 3);
}

}  // namespace
