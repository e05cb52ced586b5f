#include "cli/station/station_state.h"

#include <algorithm>

#include "cli/outputs/history.h"
#include "cli/outputs/json_output.h"

namespace cli {

PortState& StationData::Port(const std::string& port)
{
    for (PortState& known : ports)
        if (known.port == port) return known;
    PortState added;
    added.port = port;
    ports.push_back(added);
    return ports.back();
}

const PortState* StationData::Find(const std::string& port) const
{
    for (const PortState& known : ports)
        if (known.port == port) return &known;
    return nullptr;
}

unsigned StationData::Updating() const
{
    return static_cast<unsigned>(
        std::count_if(ports.begin(), ports.end(), [](const PortState& p) { return p.state == "updating"; }));
}

void StationData::AddDuration(double seconds)
{
    for (std::size_t i = 0; i < durationCounts.size(); ++i)
        if (seconds <= STATION_DURATION_BOUNDS[i]) ++durationCounts[i];
    durationSum += seconds;
    ++durationCount;
}

Json PortJson(const PortState& port)
{
    return Json{{"port", port.port},
                {"path", OrNull(port.path)},
                {"id", OrNull(port.id)},
                {"state", port.state},
                {"percent", port.percent < 0 ? Json(nullptr) : Json(port.percent)},
                {"result", OrNull(port.result)},
                {"reason", OrNull(port.reason)},
                {"code", port.code ? Json(*port.code) : Json(nullptr)},
                {"attempt", port.attempt},
                {"passed", port.passed},
                {"failed", port.failed},
                {"paused", port.paused}};
}

Json CountsJson(const StationData& data)
{
    Json ports = Json::array();
    for (const PortState& port : data.ports)
        ports.push_back(Json{{"port", port.port}, {"passed", port.passed}, {"failed", port.failed}});
    return Json{{"event", "counts"}, {"passed", data.passed}, {"failed", data.failed}, {"ports", ports}};
}

StationState::StationState(ImageFacts image, Json settings, EventWriter::Sink sink,
                           std::chrono::system_clock::time_point started)
    : firstId_(static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::microseconds>(started.time_since_epoch()).count())),
      lastId_(firstId_ - 1),
      writer_(std::move(sink))
{
    data_.image = std::move(image);
    data_.settings = std::move(settings);
    data_.since = UtcNow();
}

void StationState::EmitLocked(Json body)
{
    StationEvent event{++lastId_, std::make_shared<const Json>(std::move(body))};
    writer_.Give(event);
    events_.push_back(std::move(event));
    if (events_.size() > STATION_EVENTS_KEPT) events_.pop_front();
}

void StationState::Change(const std::function<std::vector<Json>(StationData&)>& change)
{
    {
        const std::lock_guard<std::mutex> locked(lock_);
        for (Json& body : change(data_)) EmitLocked(std::move(body));
        workPending_ = true;
    }
    eventsChanged_.notify_all();
    work_.notify_all();
}

StationData StationState::Snapshot() const
{
    const std::lock_guard<std::mutex> locked(lock_);
    return data_;
}

void StationState::WaitForWork(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> locked(lock_);
    work_.wait_for(locked, timeout, [this] { return workPending_ || stop_.has_value(); });
    workPending_ = false;
}

void StationState::Wake()
{
    {
        const std::lock_guard<std::mutex> locked(lock_);
        workPending_ = true;
    }
    work_.notify_all();
}

std::optional<StopMode> StationState::StopAsked() const
{
    const std::lock_guard<std::mutex> locked(lock_);
    return stop_;
}

void StationState::End()
{
    writer_.Flush();
    {
        const std::lock_guard<std::mutex> locked(lock_);
        ended_ = true;
    }
    eventsChanged_.notify_all();
}

Json StationState::State() const
{
    const std::lock_guard<std::mutex> locked(lock_);
    Json ports = Json::array();
    for (const PortState& port : data_.ports) ports.push_back(PortJson(port));
    Json bounds = Json::array();
    for (const double bound : STATION_DURATION_BOUNDS) bounds.push_back(bound);
    return Json{{"image", {{"name", data_.image.name}, {"size", data_.image.size}, {"sha256", data_.image.sha256}}},
                {"settings", data_.settings},
                {"ports", ports},
                {"totals", {{"passed", data_.passed}, {"failed", data_.failed}, {"updating", data_.Updating()}}},
                {"since", data_.since},
                {"durations",
                 {{"bounds", bounds},
                  {"counts", data_.durationCounts},
                  {"sum", data_.durationSum},
                  {"count", data_.durationCount}}}};
}

EventsSince StationState::WaitEventsAfter(std::uint64_t afterId, std::chrono::milliseconds timeout) const
{
    if (afterId == 0) afterId = firstId_ - 1;
    std::unique_lock<std::mutex> locked(lock_);
    eventsChanged_.wait_for(locked, timeout, [&] { return lastId_ > afterId || ended_; });
    EventsSince since;
    if (!events_.empty() && events_.front().id > afterId + 1) since.missed = true;
    for (const StationEvent& event : events_)
        if (event.id > afterId) since.events.push_back(event);
    return since;
}

std::uint64_t StationState::LatestEventId() const
{
    std::unique_lock<std::mutex> locked(lock_);
    return lastId_;
}

void StationState::RequestStop(StopMode mode)
{
    {
        const std::lock_guard<std::mutex> locked(lock_);
        // A stop now is never softened by a later drain.
        if (!stop_ || mode == StopMode::Now) stop_ = mode;
    }
    work_.notify_all();
}

bool StationState::SetPaused(const std::string& port, bool paused)
{
    bool known = false;
    Change([&](StationData& data) -> std::vector<Json> {
        for (PortState& state : data.ports)
            if (state.port == port) {
                known = true;
                state.paused = paused;
            }
        if (!known) return {};
        return {Json{{"event", paused ? "paused" : "resumed"}, {"port", port}}};
    });
    return known;
}

}  // namespace cli
