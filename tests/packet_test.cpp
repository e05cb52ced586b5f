/*
 * Checks which packet bytes the fill functions write and how eight group-end flags are spread over
 * bytes 5 to 8. The encoding tests go through one helper that returns just those four bytes. The
 * coverage tests first paint the whole packet with 0xEE, so a byte that was skipped or wrongly
 * touched shows up.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "protocol/packet.h"

namespace {

std::array<std::uint8_t, 4> GroupEndBytes(std::uint8_t flags)
{
    DataUSB_t packet{};
    FillGroupEnd(packet, flags);
    return {packet[5], packet[6], packet[7], packet[8]};
}

TEST(GroupEndEncoding, WorkedValues)
{
    using Bytes = std::array<std::uint8_t, 4>;
    EXPECT_EQ(GroupEndBytes(0x00), (Bytes{0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(GroupEndBytes(0xFF), (Bytes{0x07, 0x04, 0x81, 0x48}));
    // 0x5A is 0x40 + 0x10 + 0x08 + 0x02, which land as 0x02 in byte 5, 0x04 in byte 6, 0x80 in
    // byte 7 and 0x40 in byte 8.
    EXPECT_EQ(GroupEndBytes(0x5A), (Bytes{0x02, 0x04, 0x80, 0x40}));
    EXPECT_EQ(GroupEndBytes(0xA5), (Bytes{0x05, 0x00, 0x01, 0x08}));
}

TEST(GroupEndEncoding, EachBitSetsExactlyOnePacketBit)
{
    struct Case {
        std::uint8_t mask;
        std::size_t byte;  // 5..8
        std::uint8_t value;
    };
    const Case cases[] = {{0x80, 5, 0x04}, {0x40, 5, 0x02}, {0x20, 5, 0x01}, {0x10, 6, 0x04},
                          {0x08, 7, 0x80}, {0x04, 7, 0x01}, {0x02, 8, 0x40}, {0x01, 8, 0x08}};
    for (const Case& c : cases) {
        std::array<std::uint8_t, 4> expected{};
        expected[c.byte - 5] = c.value;
        EXPECT_EQ(GroupEndBytes(c.mask), expected) << "flags mask 0x" << std::hex << int(c.mask);
    }
}

TEST(GroupEndEncoding, WritesAllFourBytesAndNothingElse)
{
    DataUSB_t packet;
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) packet[i] = 0xEE;
    // Flags of zero make the four written bytes differ from the 0xEE paint, so clearing a byte can
    // be told from leaving it alone.
    FillGroupEnd(packet, 0x00);
    for (std::size_t i = 0; i < PACKET_SIZE; ++i)
        EXPECT_EQ(packet[i], (i >= 5 && i <= 8) ? 0x00 : 0xEE) << "byte " << i;
}

TEST(FillOperations, HeaderAndBlockWriteOnlyTheirBytes)
{
    DataUSB_t packet;
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) packet[i] = 0xEE;
    const std::uint8_t header[HEADER_DATA_SIZE] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19};
    FillHeader(packet, header);

    // This copy is taken before the block overwrites part of the header, and it also gives the
    // expected value of the bytes the block leaves alone.
    DataUSB_t afterHeader = packet;
    std::uint8_t data[BLOCK_DATA_SIZE];
    for (std::size_t i = 0; i < BLOCK_DATA_SIZE; ++i) data[i] = static_cast<std::uint8_t>(0x80 + i);
    FillBlock(packet, 0xA1, 0xA2, data);

    for (std::size_t i = 0; i < PACKET_SIZE; ++i) {
        const std::uint8_t headerExpected = (i >= 5 && i <= 14) ? static_cast<std::uint8_t>(0x10 + i - 5) : 0xEE;
        EXPECT_EQ(afterHeader[i], headerExpected) << "header byte " << i;
        std::uint8_t blockExpected = afterHeader[i];
        if (i == 5) blockExpected = 0xA1;
        if (i == 7) blockExpected = 0xA2;
        // Block data starts at byte 9 and runs to the packet's end, so byte 14 changes from 0x19
        // to 0x85.
        if (i >= 9) blockExpected = static_cast<std::uint8_t>(0x80 + i - 9);
        EXPECT_EQ(packet[i], blockExpected) << "block byte " << i;
    }
    // Bytes 6 and 8 of the block carry header bytes 1 and 3.
    EXPECT_EQ(packet[6], 0x11);
    EXPECT_EQ(packet[8], 0x13);
}

}  // namespace
