// The station's events as Server-Sent Events: one frame per event, its id
// the station's own number, its data the event's --json line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/station/station_control.h"

namespace cli {

// How long a browser waits before it connects again, in milliseconds.
inline constexpr int EVENTS_RETRY_MS = 1000;

// The first bytes of every stream.
std::string StreamOpening();

std::string EventFrame(const StationEvent& event);

// Told when a client comes back after events it has not seen left the
// buffer: it should read /api/state again. Its id is the last one lost.
std::string MissedFrame(std::uint64_t lastLostId);

// A comment, sent when nothing happened for a while, so that a client that
// went away is noticed.
std::string KeepAliveFrame();

// The id a client's Last-Event-ID asks to continue after; nothing for a
// header that is not a decimal number.
std::optional<std::uint64_t> ParseLastEventId(const std::string& text);

}  // namespace cli
