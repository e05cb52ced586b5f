#include "protocol/default_channel.h"

std::uint16_t sequenceCounter = 1;

std::uint16_t NextSequenceNumber()
{
    ++sequenceCounter;
    if (sequenceCounter == 0) sequenceCounter = 1;
    return sequenceCounter;
}

Channel& DefaultChannel()
{
    static Channel channel;
    return channel;
}

void BindLibrary(NeldHidLibrary* library) { DefaultChannel().Bind(library); }
bool FindTargetDevice() { return DefaultChannel().FindTargetDevice(); }
std::uint8_t SendPacket(const DataUSB_t& packet) { return DefaultChannel().SendPacket(packet); }
std::uint8_t ReadPacket(DataUSB_t& packet) { return DefaultChannel().ReadPacket(packet); }

std::uint8_t Transaction(std::uint16_t cmd, std::uint16_t seq, DataUSB_t& out, DataUSB_t& in)
{
    return DefaultChannel().Transaction(cmd, seq, out, in);
}
