#include "cli/service/event_streams.h"

#include "cli/service/event_frames.h"
#include "cli/service/http_service.h"

namespace cli {
namespace {

constexpr std::chrono::milliseconds kEventWait{500};
constexpr std::chrono::milliseconds kEventGathering{100};
// Only a write finds a client gone (the first after it went is still taken,
// the next fails), so an idle stream is written to this often to free its
// thread and slot soon after its client left.
constexpr std::chrono::seconds kKeepAliveEvery{2};
// Frames are written in parts of about this size, not all at once: fifty
// streams given the station's last burst of events at the same moment then
// hold a few kilobytes each, not the whole burst twice over.
constexpr std::size_t kFramesBatchBytes = 8 * 1024;
constexpr int kBadRequest = 400;
constexpr int kTooManyRequests = 429;

}  // namespace

EventClient::EventClient(EventStreams& streams, StationControl& station, std::uint64_t after, bool resumed,
                         bool renumbered)
    : streams_(streams), station_(station), after_(after), resumed_(resumed), renumbered_(renumbered)
{
}

EventClient::~EventClient() { --streams_.open_; }

bool EventClient::Send(const Write& write)
{
    if (!opened_) {
        opened_ = true;
        return write(StreamOpening() + (renumbered_ ? MissedFrame(after_) : std::string()));
    }
    std::string frames;
    const auto asked = std::chrono::steady_clock::now();
    const EventsSince got = station_.WaitEventsAfter(after_, kEventWait);
    if (got.missed) {
        // A client that fell behind the buffer is dropped; one that comes
        // back after it is told what it lost.
        if (!resumed_) return Drop();
        const std::uint64_t lost = got.events.empty() ? after_ : got.events.front().id - 1;
        frames += MissedFrame(lost);
    }
    resumed_ = false;
    const auto now = std::chrono::steady_clock::now();
    for (const StationEvent& event : got.events) {
        frames += EventFrame(event);
        after_ = event.id;
        if (frames.size() >= kFramesBatchBytes && !Flush(write, frames, now)) return Drop();
    }
    if (frames.empty() && got.events.empty() && now - lastSent_ >= kKeepAliveEvery) frames = KeepAliveFrame();
    if (!frames.empty() && !Flush(write, frames, now)) return Drop();
    // The station has ended, or has nothing to tell: wait out the rest of
    // the span rather than asking again at once. After events, let more
    // gather: a client then costs the station a few looks a second however
    // busy its ports are.
    if (got.events.empty()) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(now - asked);
        if (spent < kEventWait && !streams_.Linger(kEventWait - spent)) return false;
    } else if (!streams_.Linger(kEventGathering)) {
        return false;
    }
    return !streams_.Stopping();
}

bool EventClient::Flush(const Write& write, std::string& frames, std::chrono::steady_clock::time_point now)
{
    if (!write(frames)) return false;
    frames.clear();
    lastSent_ = now;
    return true;
}

bool EventClient::Drop()
{
    if (!streams_.Stopping()) ++streams_.dropped_;
    return false;
}

std::variant<std::shared_ptr<EventClient>, Reply> EventStreams::Open(StationControl& station,
                                                                     const std::optional<std::string>& lastEventId)
{
    std::optional<std::uint64_t> after;
    if (lastEventId) {
        after = ParseLastEventId(*lastEventId);
        if (!after) return RefusalReply(kBadRequest, "Last-Event-ID is not an event number");
    }
    std::size_t open = open_.load();
    do {
        if (open >= EVENT_STREAMS_MAX) return RefusalReply(kTooManyRequests, "too many event streams are open");
    } while (!open_.compare_exchange_weak(open, open + 1));
    // Without Last-Event-ID a stream starts with what happens next.
    const std::uint64_t newest = station.LatestEventId();
    const bool resumed = after.has_value() && *after <= newest;
    const bool renumbered = after.has_value() && *after > newest;
    if (!resumed) after = newest;
    return std::make_shared<EventClient>(*this, station, *after, resumed, renumbered);
}

bool EventStreams::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        stopping_ = true;
    }
    stopped_.notify_all();
    return true;
}

bool EventStreams::Stopping()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
}

bool EventStreams::Linger(std::chrono::milliseconds span)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return !stopped_.wait_for(lock, span, [this] { return stopping_; });
}

}  // namespace cli
