// The whole core over the hidraw backend, with a system of our own underneath and
// a simulated NELD device behind one of its nodes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

#include "hidraw_fixture.h"
#include "own_channel.h"
#include "protocol/Usb_trans.h"

namespace {

const sim::Identifier kIdentifier = {0x4E, 0x45, 0x4C, 0x44, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87};

class CoreOverHidrawTest : public test::HidrawTest, public test::OwnChannel {
protected:
    void SetUp() override
    {
        HidrawTest::SetUp();
        AddNode(0x046D, 0xC077, L"Logitech", L"USB Optical Mouse");
        AddNeldNode().neld = neld;
    }

    std::shared_ptr<sim::NeldDevice> neld = std::make_shared<sim::NeldDevice>(kIdentifier);
};

TEST_F(CoreOverHidrawTest, LibraryListsTheNeldNodeAndReadsItsIdentifier)
{
    NeldHidLibrary library;
    BindLibrary(&library);
    EXPECT_TRUE(library.HidLoaded());
    EXPECT_TRUE(platform::SameGuid(library.HidGuid(), platform::HID_INTERFACE_CLASS));
    // Both nodes are counted, but just the NELD one is listed below.
    EXPECT_EQ(library.Enumerate(), 2);
    EXPECT_EQ(library.DevicePaths(), std::vector<std::string>{PathOf(1)});
    EXPECT_EQ(library.IdentityByPath().at(PathOf(1)), ExpectedIdentity);

    const std::uint16_t seq = NextSequenceNumber();
    ASSERT_EQ(Transaction(CMD_READ_ID, seq, outPacket, inPacket), 1);
    for (std::size_t i = 0; i < IDENTIFIER_SIZE; ++i) EXPECT_EQ(inPacket[PACKET_IDENTIFIER + i], kIdentifier[i]) << i;

    // The report that went out is report ID 0 and the packet, as it reached the node.
    const fake_hidraw::Device& device = fake_hidraw::World().devices[1];
    ASSERT_EQ(device.sent.size(), 1u);
    fake_hidraw::Bytes expected(1, REPORT_ID);
    expected.insert(expected.end(), outPacket.bytes, outPacket.bytes + PACKET_SIZE);
    EXPECT_EQ(device.sent[0], expected);
    // One sleep means the echo was found on the first read.
    EXPECT_EQ(backend.sleeps, std::vector<DWORD>{REPLY_POLL_INTERVAL_MS});
    EXPECT_EQ(backend.OpenSets(), 0u);
}

TEST_F(CoreOverHidrawTest, ANodeAnotherProgramHoldsIsAnUnknownDeviceAndNoTarget)
{
    // A flock belongs to the open file, not to the process, so this second open conflicts with the
    // backend's just as another program's would.
    const int other = open((nodeDirectory + "/hidraw1").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

    NeldHidLibrary library;
    BindLibrary(&library);
    EXPECT_FALSE(FindTargetDevice());
    EXPECT_EQ(library.IdentityByPath().at(PathOf(1)), UNKNOWN_DEVICE_IDENTITY);
    EXPECT_EQ(ReadPacket(inPacket), 0);
    // The refusal came before the device: it saw no read at all.
    EXPECT_EQ(neld->Reads(), 0u);

    // Closing the descriptor drops the lock, and the same library then finds the device on a new
    // search.
    close(other);
    EXPECT_TRUE(FindTargetDevice());
}

// Another program's lock on the node is the collision the core waits out:
// the backend must report it as a sharing violation.
class ShortCollisionTest : public CoreOverHidrawTest {
protected:
    void SetUp() override
    {
        // The base class creates the node that is opened and locked next.
        CoreOverHidrawTest::SetUp();
        other = open(NodeFile(1).c_str(), O_RDWR);
        ASSERT_GE(other, 0);
        ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    }
    void TearDown() override
    {
        close(other);
        CoreOverHidrawTest::TearDown();
    }
    int other = -1;
};

TEST_F(ShortCollisionTest, AHolderThatLetsGoWithinTheWaitIsWaitedOut)
{
    int waits = 0;
    backend.onSleep = [&] {
        // Released during the third sleep, so the open that follows succeeds and exactly three
        // intervals are recorded.
        if (++waits == 3) flock(other, LOCK_UN);
    };
    NeldHidLibrary library;
    BindLibrary(&library);
    EXPECT_TRUE(FindTargetDevice());
    EXPECT_EQ(backend.sleeps, std::vector<DWORD>(3, OPEN_RETRY_INTERVAL_MS));
}

TEST_F(ShortCollisionTest, AHolderThatKeepsTheNodeMakesItAnUnknownDeviceAfterTheWait)
{
    NeldHidLibrary library;
    BindLibrary(&library);
    EXPECT_EQ(library.Enumerate(), 2);
    EXPECT_EQ(library.IdentityByPath().at(PathOf(1)), UNKNOWN_DEVICE_IDENTITY);
    // The walk still completes with both nodes counted, and the reason for the failed open is kept
    // by path.
    EXPECT_EQ(library.OpenErrors().at(PathOf(1)), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // The wait is bounded: as many sleeps as whole intervals fit in the limit, then the open is
    // given up.
    EXPECT_EQ(backend.sleeps, std::vector<DWORD>(OPEN_RETRY_LIMIT_MS / OPEN_RETRY_INTERVAL_MS, OPEN_RETRY_INTERVAL_MS));
}

}  // namespace
