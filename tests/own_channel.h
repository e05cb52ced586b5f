// A test's own channel. Its packets and counter carry the names the window's
// process-wide ones have, and the free forms below go over it, so a core test
// reads as the window's code does and starts, as a new process would, with
// packets zero and the counter at 1.
#pragma once

#include <cstdint>

#include "protocol/Usb_trans.h"

namespace test {

struct OwnChannel {
    // The channel as a new process has it, for the next case of a table.
    void NewProcess()
    {
        outPacket = {};
        inPacket = {};
        sequenceCounter = 1;
        channel.RestrictTo({});
    }

    void BindLibrary(NeldHidLibrary* library) { channel.Bind(library); }
    std::uint16_t NextSequenceNumber() { return channel.NextSequenceNumber(); }
    bool FindTargetDevice() { return channel.FindTargetDevice(); }
    std::uint8_t SendPacket(const DataUSB_t& packet) { return channel.SendPacket(packet); }
    std::uint8_t ReadPacket(DataUSB_t& packet) { return channel.ReadPacket(packet); }
    std::uint8_t Transaction(std::uint16_t cmd, std::uint16_t seq, DataUSB_t& out, DataUSB_t& in)
    {
        return channel.Transaction(cmd, seq, out, in);
    }

    DataUSB_t outPacket{};
    DataUSB_t inPacket{};
    std::uint16_t sequenceCounter = 1;
    Channel channel{ChannelPackets{&outPacket, &inPacket, &sequenceCounter}};
};

}  // namespace test
