// What the views beside the terminal (the HTTP API, its page, its metrics)
// need of a running station. The station implements it over its one state;
// no view keeps a copy of what happened. Every call is safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/outputs/json_output.h"

namespace cli {

// One event as the station's --json line carries it, numbered up by one in
// the order the station emitted them. Its body is shared, never copied: every
// reader of the buffer (one per event stream) holds the one the station made.
struct StationEvent {
    std::uint64_t id = 0;
    std::shared_ptr<const Json> body;
};

struct EventsSince {
    std::vector<StationEvent> events;  // oldest first
    bool missed = false;  // some events after the asked id are no longer buffered
};

enum class StopMode { Now, Drain };

class StationControl {
public:
    virtual ~StationControl() = default;

    // The whole state, as GET /api/state returns it.
    virtual Json State() const = 0;

    // The buffered events after `afterId` (0: from the first); waits up to
    // `timeout` for one when there is none yet, and returns empty when it ran
    // out or the station ended.
    virtual EventsSince WaitEventsAfter(std::uint64_t afterId, std::chrono::milliseconds timeout) const = 0;

    // The id of the latest event, 0 before the first: where a new reader of
    // the events starts, without a copy of all that is buffered.
    virtual std::uint64_t LatestEventId() const = 0;

    // Now: as a stop request (SIGINT) does. Drain: no new device is taken, and
    // the station ends once the running ones are done.
    virtual void RequestStop(StopMode mode) = 0;

    // False when the station knows no such port.
    virtual bool SetPaused(const std::string& port, bool paused) = 0;
};

}  // namespace cli
