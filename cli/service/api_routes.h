// The routes of the station's HTTP service, and the bodies its changing
// requests carry. Only exact paths are routes: nothing maps a path onto a
// file, so no path can reach outside what is listed here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/station/station_control.h"

namespace cli {

enum class RouteKind { Page, State, Events, Metrics, Stop, Pause, Resume };

struct Route {
    RouteKind kind = RouteKind::Page;
    std::string port;  // for Pause and Resume
    bool Changes() const { return kind == RouteKind::Stop || kind == RouteKind::Pause || kind == RouteKind::Resume; }
};

struct RouteMatch {
    std::optional<Route> route;  // none: no route has this path, or not with this method
    int status = 0;              // 404 or 405 when there is no route
    std::string allow;           // the methods the path takes, for 405
};

RouteMatch MatchRoute(std::string_view method, std::string_view path);

// The largest body a request may carry; a stop's is a few bytes.
inline constexpr std::size_t REQUEST_BODY_MAX_BYTES = 1024;

struct StopRequest {
    std::optional<StopMode> mode;
    std::string error;  // why the body is refused, when mode is empty
};

// {"mode":"now"} or {"mode":"drain"}.
StopRequest ParseStopRequest(std::string_view body);

}  // namespace cli
