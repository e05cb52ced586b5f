#include "protocol/default_channel.h"

// The window's packets and counter: process-wide, for the life of the
// process, zero (the counter 1) at start, and the default channel's own.
DataUSB_t outPacket = {};
DataUSB_t inPacket = {};
std::uint16_t sequenceCounter = 1;

Channel& DefaultChannel()
{
    static Channel channel(ChannelPackets{&outPacket, &inPacket, &sequenceCounter});
    return channel;
}

std::uint16_t NextSequenceNumber() { return DefaultChannel().NextSequenceNumber(); }

void BindLibrary(NeldHidLibrary* library) { DefaultChannel().Bind(library); }
bool FindTargetDevice() { return DefaultChannel().FindTargetDevice(); }
std::uint8_t SendPacket(const DataUSB_t& packet) { return DefaultChannel().SendPacket(packet); }
std::uint8_t ReadPacket(DataUSB_t& packet) { return DefaultChannel().ReadPacket(packet); }

std::uint8_t Transaction(std::uint16_t cmd, std::uint16_t seq, DataUSB_t& out, DataUSB_t& in)
{
    return DefaultChannel().Transaction(cmd, seq, out, in);
}
