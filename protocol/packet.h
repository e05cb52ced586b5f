// The 41-byte command and reply packet, the command set, and the fill
// operations that put each command's payload into the request packet.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t PACKET_SIZE = 41;
inline constexpr std::size_t REPORT_SIZE = PACKET_SIZE + 1;
inline constexpr std::uint8_t REPORT_ID = 0;

inline constexpr std::uint16_t CMD_BLOCK = 1;
inline constexpr std::uint16_t CMD_GROUP_END = 2;
inline constexpr std::uint16_t CMD_HEADER = 3;
inline constexpr std::uint16_t CMD_READ_ID = 4;
inline constexpr std::uint16_t CMD_START = 5;

// Packet offsets of the fields.
inline constexpr std::size_t PACKET_SEQUENCE = 1;      // 2 bytes, little-endian
inline constexpr std::size_t PACKET_COMMAND = 3;       // 2 bytes, little-endian
inline constexpr std::size_t PACKET_PAYLOAD = 5;
inline constexpr std::size_t PACKET_BLOCK_PARAM1 = 5;
inline constexpr std::size_t PACKET_BLOCK_PARAM2 = 7;
inline constexpr std::size_t PACKET_BLOCK_DATA = 9;
inline constexpr std::size_t PACKET_IDENTIFIER = 9;

inline constexpr std::size_t HEADER_DATA_SIZE = 10;
inline constexpr std::size_t BLOCK_DATA_SIZE = 32;
inline constexpr std::size_t IDENTIFIER_SIZE = 12;

struct DataUSB_t {
    std::uint8_t bytes[PACKET_SIZE];

    std::uint8_t& operator[](std::size_t i) { return bytes[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return bytes[i]; }
};
static_assert(sizeof(DataUSB_t) == PACKET_SIZE, "a packet is exactly 41 bytes in memory and on the wire");

// Puts the sequence number and the command into a request.
void StampCommand(DataUSB_t& out, std::uint16_t cmd, std::uint16_t seq);
// The sequence number a reply echoes.
std::uint16_t EchoOf(const DataUSB_t& in);

void FillHeader(DataUSB_t& out, const std::uint8_t (&headerData)[HEADER_DATA_SIZE]);
void FillBlock(DataUSB_t& out, std::uint8_t param1, std::uint8_t param2,
               const std::uint8_t (&data)[BLOCK_DATA_SIZE]);
void FillGroupEnd(DataUSB_t& out, std::uint8_t flags);
