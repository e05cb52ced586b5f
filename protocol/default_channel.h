// The process's default channel, which the window uses, and the free forms
// over it: sequence numbering, the lookup, the two report operations and one
// command exchange.
#pragma once

#include <cstdint>

#include "protocol/channel.h"
#include "protocol/packet.h"

// The default channel's packets and counter (see Channel::OutPacket): the
// one request and the one reply packet, zero at start and never cleared, and
// the counter, 1 at start and never 0.
extern DataUSB_t outPacket;
extern DataUSB_t inPacket;
extern std::uint16_t sequenceCounter;

std::uint16_t NextSequenceNumber();

// The default channel reaches devices through the program's one library
// object, which its owner binds here (the window's static object, a test's).
void BindLibrary(NeldHidLibrary* library);

bool FindTargetDevice();
std::uint8_t SendPacket(const DataUSB_t& packet);
std::uint8_t ReadPacket(DataUSB_t& packet);

// Stamps `seq` and `cmd` into `out`, sends it once and waits for the echo.
// 1 when the device echoed `seq`, 0 on any failure.
std::uint8_t Transaction(std::uint16_t cmd, std::uint16_t seq, DataUSB_t& out, DataUSB_t& in);
