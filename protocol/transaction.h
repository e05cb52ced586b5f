// Sequence numbering, one command exchange, and the wait for its echo: the
// exchange as a free function over the process's default channel.
#pragma once

#include <cstdint>

#include "protocol/packet.h"

inline constexpr unsigned REPLY_POLL_INTERVAL_MS = 10;
inline constexpr std::uint16_t REPLY_MAX_READS = 2000;

// 1 at start and never 0: the first number handed out is 2.
extern std::uint16_t sequenceCounter;

std::uint16_t NextSequenceNumber();

// Stamps `seq` and `cmd` into `out`, sends it once and waits for the echo.
// 1 when the device echoed `seq`, 0 on any failure.
std::uint8_t Transaction(std::uint16_t cmd, std::uint16_t seq, DataUSB_t& out, DataUSB_t& in);
