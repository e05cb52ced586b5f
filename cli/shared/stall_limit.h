// How long a worker may go without progress before it is taken as hung. Its
// default is the longest the protocol itself waits for one reply, and a margin
// for the process around it; `update --all` and the station share it, and
// read `--stall SECONDS` the same way.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "protocol/channel.h"

namespace cli {

inline constexpr std::chrono::milliseconds LONGEST_REPLY_WAIT{REPLY_POLL_INTERVAL_MS * REPLY_MAX_READS};
inline constexpr std::chrono::milliseconds STALL_MARGIN{5000};
inline constexpr std::chrono::milliseconds DEFAULT_STALL_LIMIT = LONGEST_REPLY_WAIT + STALL_MARGIN;

inline constexpr const char* STALL_OPTION = "--stall";
// How long a worker has to stop once asked: a step, and the record after it.
inline constexpr std::chrono::milliseconds STOP_GRACE{3000};

// Why a worker is ended: no progress for `limit`, or not stopped `STOP_GRACE` after the request.
std::string StalledReason(std::chrono::milliseconds limit);
std::string UnstoppedReason();

// The limit `--stall` gives: decimal seconds, more than none (a fraction
// allowed); nothing for any other text.
std::optional<std::chrono::milliseconds> ParseStallLimit(const std::string& text);

// The usage error for a value ParseStallLimit refuses.
std::string StallLimitProblem(const std::string& text);

}  // namespace cli
