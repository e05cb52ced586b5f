// The clients of /api/events, whichever HTTP server carries them: how many
// may be open, where each is in the station's events and what it has been
// sent, and the service's stop that ends them all. A client only ever reads
// the station's buffer, so a slow one holds back nobody but itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "cli/service/metrics_text.h"
#include "cli/service/service_replies.h"
#include "cli/station/station_control.h"

namespace cli {

class EventStreams;

// One open stream; its slot is given back when it ends.
class EventClient {
public:
    // Writes frames to the client; false once it takes no more.
    using Write = std::function<bool(const std::string& frames)>;

    // `renumbered`: the client's last id is past every event of this station,
    // so it read another run's: it is told it missed what came before.
    EventClient(EventStreams& streams, StationControl& station, std::uint64_t after, bool resumed, bool renumbered);
    ~EventClient();
    EventClient(const EventClient&) = delete;
    EventClient& operator=(const EventClient&) = delete;

    // Sends what is next, waiting a little for it; false ends the stream.
    bool Send(const Write& write);

private:
    bool Flush(const Write& write, std::string& frames, std::chrono::steady_clock::time_point now);
    bool Drop();

    EventStreams& streams_;
    StationControl& station_;
    std::uint64_t after_;
    bool resumed_;
    bool renumbered_;
    bool opened_ = false;
    std::chrono::steady_clock::time_point lastSent_ = std::chrono::steady_clock::now();
};

class EventStreams {
public:
    // A stream for a client that sent `lastEventId` (or none), or the
    // refusal: a Last-Event-ID that is no event number, or too many open.
    std::variant<std::shared_ptr<EventClient>, Reply> Open(StationControl& station,
                                                           const std::optional<std::string>& lastEventId);

    StreamCounts Counts() const { return StreamCounts{open_.load(), dropped_.load()}; }
    // False when the service was already stopping.
    bool Stop();
    bool Stopping();
    // Waits up to `span` unless the service stops first; false once it has.
    bool Linger(std::chrono::milliseconds span);

private:
    friend class EventClient;

    std::atomic<std::size_t> open_{0};
    std::atomic<std::uint64_t> dropped_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

}  // namespace cli
