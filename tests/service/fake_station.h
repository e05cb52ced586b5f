// A StationControl that tests drive by hand: a state they set, events they
// publish into a bounded buffer, and a record of every change asked of it.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "cli/station/station_control.h"

namespace test {

// Stands in for a station behind the HTTP service, so a test can play the station's part from its
// own thread. Publish numbers an event, stores it and wakes readers blocked in WaitEventsAfter,
// which copy out whatever is newer than the id they hold. Requests travel the other way:
// RequestStop and SetPaused record what the service asked, and Stops and Pauses hand back copies
// for the test to compare. One mutex guards the state, the events and both records, since service
// and test threads touch them together.
class FakeStation : public cli::StationControl {
public:
    explicit FakeStation(std::size_t buffered = 64) : buffered_(buffered) {}

    cli::Json State() const override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return state_;
    }

    cli::EventsSince WaitEventsAfter(std::uint64_t afterId, std::chrono::milliseconds timeout) const override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Ids only rise, so looking at the newest event is enough to know whether there is
        // anything to return. On a time-out the code below still runs and yields an empty list.
        // Once ended_ is set, waits no longer block.
        changed_.wait_for(lock, timeout, [&] { return ended_ || (!events_.empty() && events_.back().id > afterId); });
        cli::EventsSince since;
        // Reports a gap when the event right after afterId has already left the buffer. With ids 8
        // to 10 kept, afterId 2 gives 8 > 3, so events were missed; afterId 7 gives 8 > 8, so none
        // were.
        since.missed = !events_.empty() && events_.front().id > afterId + 1;
        for (const cli::StationEvent& event : events_)
            if (event.id > afterId) since.events.push_back(event);
        return since;
    }

    std::uint64_t LatestEventId() const override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Comes from the counter, not the buffer, so it is 0 before the first event and stays
        // right after old events are dropped.
        return lastId_;
    }

    void RequestStop(cli::StopMode mode) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stops_.push_back(mode);
    }

    bool SetPaused(const std::string& port, bool paused) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (cli::Json& p : state_["ports"])
            if (p["port"] == port) {
                p["paused"] = paused;
                // Recorded only once the port is found, so a request for an unknown port returns
                // false and leaves no trace in Pauses.
                pauses_.emplace_back(port, paused);
                return true;
            }
        return false;
    }

    void SetState(cli::Json state)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = std::move(state);
    }

    std::uint64_t Publish(cli::Json body)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The counter is raised before use, so the first event gets id 1 and an afterId of 0 means
        // "from the beginning".
        events_.push_back({++lastId_, std::make_shared<const cli::Json>(std::move(body))});
        // One event in, at most one out: the buffer never exceeds buffered_, and the oldest event
        // goes first.
        if (events_.size() > buffered_) events_.pop_front();
        changed_.notify_all();
        return lastId_;
    }

    void End()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    std::vector<cli::StopMode> Stops() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return stops_;
    }

    std::vector<std::pair<std::string, bool>> Pauses() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return pauses_;
    }

private:
    const std::size_t buffered_;
    // Mutable, like the condition variable below, because const readers must lock and wait too.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    cli::Json state_ = cli::Json::object();
    std::deque<cli::StationEvent> events_;
    std::uint64_t lastId_ = 0;
    bool ended_ = false;
    std::vector<cli::StopMode> stops_;
    std::vector<std::pair<std::string, bool>> pauses_;
};

// A state of four ports as the station gives one mid-run.
inline cli::Json FourPortState()
{
    using cli::Json;
    // A null code means no finished update, so the result is null as well; code 0 gives the
    // success text and other codes the failure text.
    auto port = [](const char* name, const char* state, int percent, Json code, const char* reason, int passed, int failed) {
        return Json{{"port", name},      {"path", std::string("/dev/hidraw-") + name},
                    {"id", "00112233445566778899aabb"},
                    {"state", state},    {"percent", percent},
                    {"code", code},      {"result", code.is_null() ? Json(nullptr) : Json(code == 0 ? "update succeeded" : "the device did not confirm a data block")},
                    {"reason", reason ? Json(reason) : Json(nullptr)},
                    {"attempt", 1},      {"passed", passed},
                    {"failed", failed},  {"paused", false}};
    };
    // The totals agree with the ports: passed 2+0+0+1 = 3, failed 0+0+1+1 = 2, one updating.
    // Duration counts are cumulative: one update within 1, four within 5, still four within 30,
    // and the fifth shows only in the overall count. Change these numbers and the metrics checks
    // must change too.
    return Json{{"image", {{"name", "sample.neld"}, {"size", 1234}, {"sha256", std::string(64, 'a')}}},
                {"settings", {{"retries", 0}}},
                {"ports",
                 {port("1-1", "passed", 100, 0, nullptr, 2, 0), port("1-2", "updating", 40, nullptr, nullptr, 0, 0),
                  port("1-3", "failed", 30, 4, "the device refused the block", 0, 1), port("1-4", "idle", 0, nullptr, nullptr, 1, 1)}},
                {"totals", {{"passed", 3}, {"failed", 2}, {"updating", 1}}},
                {"since", "2027-01-02T15:00:00Z"},
                {"durations", {{"bounds", {1, 5, 30}}, {"counts", {1, 4, 4}}, {"sum", 61.5}, {"count", 5}}}};
}

}  // namespace test
