// The station's HTTP service: its API, its events, its metrics and its page,
// served beside the station's other outputs over StationControl. cpp-httplib
// reads and writes HTTP; this is routing and JSON only. Every handler runs on
// the library's threads, so nothing a client does waits on the station's own
// work, and nothing a client sends stops a port: the only changes are the
// station's own stop and pause requests, behind the token.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "cli/service/listen_address.h"
#include "cli/station/station_control.h"

namespace cli {

// How many event streams may be open at once; one more is refused with 429.
inline constexpr std::size_t EVENT_STREAMS_MAX = 64;

struct ServiceSettings {
    ListenAddress listen;
    std::optional<std::string> token;  // none: nothing may be changed
    bool readOpen = false;
};

class HttpService {
public:
    explicit HttpService(ServiceSettings settings);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Takes the address, before the station starts, so that a station that
    // cannot be reached does not start; the reason when it cannot, else empty.
    // Connections made before Serve wait for it.
    std::string Bind();
    // Starts answering, over a station that outlives the service.
    void Serve(StationControl& station);
    // Closes the socket and every stream; returns once no handler runs.
    void Stop();

    unsigned Port() const;
    // http://HOST:PORT/
    std::string Url() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cli
