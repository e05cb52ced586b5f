// The simulated device is the oracle of the update tests, so its own decoding
// is checked against the group-end encoding the host uses.
#include <gtest/gtest.h>

#include "protocol/packet.h"
#include "sim/device/neld_device.h"

namespace {

// Builds a report whose byte 0 stays 0 and whose payload is shifted up by one. The header is
// written after the copy, so it replaces payload bytes 1 to 3, and only the low byte of cmd is
// kept.
sim::NeldDevice::Report Request(std::uint16_t seq, std::uint16_t cmd, const DataUSB_t& payload = {})
{
    sim::NeldDevice::Report report{};
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) report[i + 1] = payload[i];
    // Low byte first: 0x1234 becomes 0x34, 0x12.
    report[2] = static_cast<std::uint8_t>(seq & 0xFF);
    report[3] = static_cast<std::uint8_t>(seq >> 8);
    report[4] = static_cast<std::uint8_t>(cmd);
    return report;
}

TEST(SimDevice, RecoversEveryFlagsByteFromItsGroupEnd)
{
    sim::NeldDevice device;
    for (unsigned f = 0; f < 256; ++f) {
        // One device serves all 256 values, so each round has to begin a new image for offset 32
        // to hold this round's byte.
        ASSERT_TRUE(device.SetFeature(Request(2, CMD_START).data(), REPORT_SIZE));
        ASSERT_TRUE(device.SetFeature(Request(3, CMD_BLOCK).data(), REPORT_SIZE));
        DataUSB_t packet{};
        FillGroupEnd(packet, static_cast<std::uint8_t>(f));
        ASSERT_TRUE(device.SetFeature(Request(4, CMD_GROUP_END, packet).data(), REPORT_SIZE));
        EXPECT_EQ(device.ReassembledImage().at(32), f);
    }
}

TEST(SimDevice, EchoesOnTheConfiguredReadWithTheIdentifier)
{
    sim::NeldDevice device({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    device.faults.echoOnRead = 3;
    ASSERT_TRUE(device.SetFeature(Request(0x1234, CMD_READ_ID).data(), REPORT_SIZE));
    std::uint8_t reply[REPORT_SIZE];
    for (int read = 1; read <= 3; ++read) {
        ASSERT_TRUE(device.GetFeature(reply, REPORT_SIZE));
        const bool echoed = reply[2] == 0x34 && reply[3] == 0x12;
        // Reads 1 and 2 must succeed yet not carry the sequence number; only read 3 may.
        EXPECT_EQ(echoed, read == 3) << "read " << read;
    }
    // The buffer still holds the third read, with the identifier in bytes 10 to 21.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(reply[10 + k], k + 1);
}

TEST(SimDevice, RefusesMalformedReportsAndVanishesOnCue)
{
    sim::NeldDevice device;
    auto report = Request(2, CMD_START);
    EXPECT_FALSE(device.SetFeature(report.data(), REPORT_SIZE - 1));
    report[0] = 1;
    EXPECT_FALSE(device.SetFeature(report.data(), REPORT_SIZE));
    // The write and the read below make up the two reports, so the device is gone right after a
    // read that still succeeds.
    device.faults.vanishAfterReports = 2;
    report[0] = 0;
    EXPECT_TRUE(device.SetFeature(report.data(), REPORT_SIZE));
    std::uint8_t reply[REPORT_SIZE];
    EXPECT_TRUE(device.GetFeature(reply, REPORT_SIZE));
    EXPECT_FALSE(device.Present());
    EXPECT_FALSE(device.GetFeature(reply, REPORT_SIZE));
}

}  // namespace
