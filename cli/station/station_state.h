// The station's one state: the pinned image, the settings, each port's
// device, phase, progress, attempt, last result and counts, the totals and
// the durations, updated from the watcher's and the workers' events. Every
// view renders it or its events (numbered up from the station's start, the
// latest kept in a bounded buffer); none keeps a copy. Safe from any thread; a sink that
// blocks never holds the state.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/outputs/run_outcome.h"
#include "cli/station/event_writer.h"
#include "cli/station/station_control.h"

namespace cli {

inline constexpr std::size_t STATION_EVENTS_KEPT = 4096;
// Upper bounds of the duration histogram's buckets, in seconds; each count
// holds the updates at most that long (cumulative), and `count` all of them.
inline constexpr double STATION_DURATION_BOUNDS[] = {1, 2, 5, 10, 20, 30, 60, 120, 300};

struct PortState {
    std::string port;
    std::string path;
    std::string id;
    std::string state = "idle";  // idle, updating, passed, failed, stalled
    int percent = -1;            // none yet
    std::string result;          // the latest update's, in words
    std::string reason;          // why it failed
    std::optional<int> code;     // the latest update's code, as the window shows it
    unsigned attempt = 0;
    unsigned passed = 0;
    unsigned failed = 0;
    bool paused = false;
    bool present = false;        // a device is in it now
};

struct StationData {
    ImageFacts image;
    Json settings = Json::object();
    std::vector<PortState> ports;  // in the order they were first seen
    unsigned passed = 0;
    unsigned failed = 0;
    std::string since;  // when the station started, UTC
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::vector<std::uint64_t> durationCounts = std::vector<std::uint64_t>(std::size(STATION_DURATION_BOUNDS), 0);
    double durationSum = 0;
    std::uint64_t durationCount = 0;

    PortState& Port(const std::string& port);  // made when first named
    const PortState* Find(const std::string& port) const;
    unsigned Updating() const;
    void AddDuration(double seconds);
};

class StationState : public StationControl {
public:
    // `sink` gets every event, in order, on a thread of its own, outside the
    // state's lock: it may block without holding up the state or its views.
    // Its events are numbered on from the microseconds since 1970 at `started`,
    // so a client back from an earlier run of the station (restarted, say, by
    // its service) holds an id below every one of this run's and is told it
    // missed them, rather than taking this run's events past that id as the
    // rest of the ones it saw.
    StationState(ImageFacts image, Json settings, EventWriter::Sink sink,
                 std::chrono::system_clock::time_point started = std::chrono::system_clock::now());

    // Changes the state and emits what `change` returns, in order, at once.
    void Change(const std::function<std::vector<Json>(StationData&)>& change);
    // A copy, for a view that draws it.
    StationData Snapshot() const;
    // Waits until something changed, a stop was asked for, or `timeout`.
    void WaitForWork(std::chrono::milliseconds timeout);
    void Wake();
    std::optional<StopMode> StopAsked() const;
    // After the last event: once the sink has had every event, waiters are
    // woken and told nothing more comes.
    void End();

    Json State() const override;
    EventsSince WaitEventsAfter(std::uint64_t afterId, std::chrono::milliseconds timeout) const override;
    std::uint64_t LatestEventId() const override;
    void RequestStop(StopMode mode) override;
    bool SetPaused(const std::string& port, bool paused) override;

private:
    void EmitLocked(Json body);

    mutable std::mutex lock_;
    mutable std::condition_variable eventsChanged_;
    std::condition_variable work_;
    StationData data_;
    std::deque<StationEvent> events_;
    std::uint64_t firstId_ = 1;
    std::uint64_t lastId_ = 0;
    bool workPending_ = false;
    bool ended_ = false;
    std::optional<StopMode> stop_;
    EventWriter writer_;  // last: it ends, with every event handed on, before the rest
};

// A port's state as the API carries it.
Json PortJson(const PortState& port);
// The counts event's body.
Json CountsJson(const StationData& data);

}  // namespace cli
