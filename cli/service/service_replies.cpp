#include "cli/service/service_replies.h"

#include <string_view>

#include "cli/service/body_length.h"
#include "cli/service/status_page.h"

namespace cli {
namespace {

constexpr int kOk = 200;
constexpr int kAccepted = 202;
constexpr int kBadRequest = 400;
constexpr int kUnauthorized = 401;
constexpr int kNotFound = 404;
constexpr int kMethodNotAllowed = 405;
constexpr int kPayloadTooLarge = 413;
constexpr int kInternalError = 500;
constexpr const char* kJsonType = "application/json";
constexpr const char* kBodyTooLarge = "the body is too large";

}  // namespace

const HeaderList& ServiceHeaders()
{
    static const HeaderList headers{{"Cache-Control", "no-store"},
                                    {"X-Content-Type-Options", "nosniff"},
                                    {"Cross-Origin-Resource-Policy", "same-origin"},
                                    {"Referrer-Policy", "no-referrer"},
                                    {"X-Frame-Options", "DENY"}};
    return headers;
}

Reply JsonReply(int status, const Json& document)
{
    return Reply{status, kJsonType, document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n", {}};
}

Reply RefusalReply(int status, const std::string& error)
{
    Reply reply = JsonReply(status, Json{{"error", error}});
    if (status == kUnauthorized) reply.headers.emplace_back("WWW-Authenticate", "Bearer");
    return reply;
}

Reply PageReply()
{
    const std::string_view page = StatusPage();
    return Reply{kOk,
                 "text/html; charset=utf-8",
                 std::string(page),
                 {{"Content-Security-Policy",
                   "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'; "
                   "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"}}};
}

Reply StateReply(StationControl& station) { return JsonReply(kOk, station.State()); }

Reply MetricsReply(StationControl& station, const StreamCounts& streams)
{
    return Reply{kOk, METRICS_CONTENT_TYPE, MetricsText(station.State(), streams), {}};
}

Reply StopReply(StationControl& station, const std::string& body)
{
    if (body.size() > REQUEST_BODY_MAX_BYTES) return RefusalReply(kPayloadTooLarge, kBodyTooLarge);
    const StopRequest stop = ParseStopRequest(body);
    if (!stop.mode) return RefusalReply(kBadRequest, stop.error);
    station.RequestStop(*stop.mode);
    return JsonReply(kAccepted, Json{{"stopping", *stop.mode == StopMode::Now ? "now" : "drain"}});
}

Reply PauseReply(StationControl& station, const std::string& method, const std::string& path, std::size_t bodyBytes)
{
    if (bodyBytes > REQUEST_BODY_MAX_BYTES) return RefusalReply(kPayloadTooLarge, kBodyTooLarge);
    const RouteMatch match = MatchRoute(method, path);
    if (!match.route) return RefusalReply(kNotFound, "no such path");
    const bool paused = match.route->kind == RouteKind::Pause;
    if (!station.SetPaused(match.route->port, paused))
        return RefusalReply(kNotFound, "the station has no port " + match.route->port);
    return JsonReply(kOk, Json{{"port", match.route->port}, {"paused", paused}});
}

Reply InternalErrorReply() { return RefusalReply(kInternalError, "the station could not answer"); }

std::optional<Reply> Admit(const AccessRules& rules, RequestHead head, StationControl& station)
{
    if (!BodyLengthReadable(head.contentLengths))
        return RefusalReply(kBadRequest, "the Content-Length is not a number of bytes");
    const RouteMatch match = MatchRoute(head.method, head.path);
    head.facts.changes = match.route ? match.route->Changes() : (head.method != "GET" && head.method != "HEAD");
    if (const std::optional<Refusal> refusal = CheckAccess(rules, head.facts))
        return RefusalReply(refusal->status, refusal->error);
    if (!match.route) {
        if (match.status != kMethodNotAllowed) return RefusalReply(kNotFound, "no such path");
        Reply reply = RefusalReply(kMethodNotAllowed, "this path takes " + match.allow);
        reply.headers.emplace_back("Allow", match.allow);
        return reply;
    }
    // HTTP takes a request without Content-Length as one without a body; a
    // server may refuse a POST so sent. Pause and resume need none.
    const bool bodyless = head.contentLengths.empty() && !head.chunked;
    if (bodyless && (match.route->kind == RouteKind::Pause || match.route->kind == RouteKind::Resume))
        return PauseReply(station, head.method, head.path, 0);
    if (bodyless && match.route->kind == RouteKind::Stop) return RefusalReply(kBadRequest, "the body is not a JSON object");
    return std::nullopt;
}

}  // namespace cli
