// Hands events to a sink on a thread of its own, one at a time and in the
// order they were given, so that a sink that blocks (a stdout nobody reads)
// holds up only itself: the state, its views and the ports go on. Nothing
// given is dropped.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "cli/station/station_control.h"

namespace cli {

class EventWriter {
public:
    using Sink = std::function<void(const StationEvent&)>;
    explicit EventWriter(Sink sink);
    // Waits until every event given has been handed on.
    ~EventWriter();
    EventWriter(const EventWriter&) = delete;
    EventWriter& operator=(const EventWriter&) = delete;

    // Never waits for the sink.
    void Give(StationEvent event);
    // Returns once every event given so far has been handed on.
    void Flush();

private:
    void HandOn();

    Sink sink_;
    std::mutex lock_;
    std::condition_variable given_;
    std::condition_variable handedOn_;
    std::deque<StationEvent> waiting_;
    bool busy_ = false;  // the sink holds one taken from `waiting_`
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace cli
