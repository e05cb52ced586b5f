#include "protocol/packet.h"

#include <cstring>

void StampCommand(DataUSB_t& out, std::uint16_t cmd, std::uint16_t seq)
{
    // Low byte first: 0x1234 is stored as 0x34, 0x12.
    out[PACKET_SEQUENCE] = static_cast<std::uint8_t>(seq & 0xFF);
    out[PACKET_SEQUENCE + 1] = static_cast<std::uint8_t>(seq >> 8);
    out[PACKET_COMMAND] = static_cast<std::uint8_t>(cmd & 0xFF);
    out[PACKET_COMMAND + 1] = static_cast<std::uint8_t>(cmd >> 8);
}

std::uint16_t EchoOf(const DataUSB_t& in)
{
    return static_cast<std::uint16_t>(in[PACKET_SEQUENCE] | (in[PACKET_SEQUENCE + 1] << 8));
}

void FillHeader(DataUSB_t& out, const std::uint8_t (&headerData)[HEADER_DATA_SIZE])
{
    std::memcpy(out.bytes + PACKET_PAYLOAD, headerData, HEADER_DATA_SIZE);
}

void FillBlock(DataUSB_t& out, std::uint8_t param1, std::uint8_t param2,
               const std::uint8_t (&data)[BLOCK_DATA_SIZE])
{
    // Bytes 6 and 8 are left as they are: the firmware expects whatever the
    // previous command put there.
    out[PACKET_BLOCK_PARAM1] = param1;
    out[PACKET_BLOCK_PARAM2] = param2;
    // Fills bytes 9 to 40, the packet's last.
    std::memcpy(out.bytes + PACKET_BLOCK_DATA, data, BLOCK_DATA_SIZE);
}

// Spreads the eight flag bits over bytes 5 to 8: 0xB5 gives 0x05, 0x04, 0x01, 0x08. Bytes 6 and 8
// then stay through a later FillBlock on the same packet.
void FillGroupEnd(DataUSB_t& out, std::uint8_t flags)
{
    const auto bit = [flags](unsigned n) { return (flags >> n) & 1u; };
    out[5] = static_cast<std::uint8_t>((flags & 0xE0) >> 5);
    out[6] = static_cast<std::uint8_t>((flags & 0x10) >> 2);
    out[7] = static_cast<std::uint8_t>((bit(3) ? 0x80 : 0) | (bit(2) ? 0x01 : 0));
    out[8] = static_cast<std::uint8_t>((bit(1) ? 0x40 : 0) | (bit(0) ? 0x08 : 0));
}
