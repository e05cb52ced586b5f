/*
 * Turns a method and path into a route, and the body of a stop request into a mode, without acting
 * on either. MatchRoute tries the fixed table first, then hands what follows the ports prefix to
 * MatchPortRoute. Both settle the path before the method, so a 405 means the path exists under
 * another method, while an unknown path is a 404 whatever the method.
 */
#include "cli/service/api_routes.h"

#include <algorithm>
#include <cctype>

#include "cli/outputs/json_line.h"

namespace cli {
namespace {

constexpr int kNotFound = 404;
constexpr int kMethodNotAllowed = 405;
constexpr std::string_view kPortsPrefix = "/api/ports/";
constexpr std::size_t kLongestPortName = 64;

struct FixedRoute {
    std::string_view path;
    std::string_view method;
    RouteKind kind;
};

constexpr FixedRoute kFixedRoutes[] = {
    {"/", "GET", RouteKind::Page},
    {"/api/state", "GET", RouteKind::State},
    {"/api/events", "GET", RouteKind::Events},
    {"/metrics", "GET", RouteKind::Metrics},
    {"/api/stop", "POST", RouteKind::Stop},
};

// A USB port path as the system names one: 1-1, 3-1.4.2.
bool IsPortName(std::string_view name)
{
    return !name.empty() && name.size() <= kLongestPortName &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // The cast matters: isalnum is undefined for a negative char, which a byte above
               // 127 may be.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == ':';
           }) &&
           name != "." && name != "..";
}

RouteMatch Found(Route route) { return RouteMatch{std::move(route), 0, ""}; }
RouteMatch NotFound() { return RouteMatch{std::nullopt, kNotFound, ""}; }
RouteMatch WrongMethod(std::string_view allow) { return RouteMatch{std::nullopt, kMethodNotAllowed, std::string(allow)}; }

// HEAD reads as GET does.
bool MethodFits(std::string_view method, std::string_view wanted)
{
    return method == wanted || (wanted == "GET" && method == "HEAD");
}

RouteMatch MatchPortRoute(std::string_view method, std::string_view rest)
{
    // For "1-1/pause" the slash is at 3, giving port "1-1" and action "pause". Only the first
    // slash splits, so "1-1/pause/x" has the action "pause/x" and is not found.
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return NotFound();
    const std::string_view port = rest.substr(0, slash);
    const std::string_view action = rest.substr(slash + 1);
    if (!IsPortName(port) || (action != "pause" && action != "resume")) return NotFound();
    if (method != "POST") return WrongMethod("POST");
    return Found(Route{action == "pause" ? RouteKind::Pause : RouteKind::Resume, std::string(port)});
}

}  // namespace

RouteMatch MatchRoute(std::string_view method, std::string_view path)
{
    for (const FixedRoute& fixed : kFixedRoutes) {
        if (path != fixed.path) continue;
        if (!MethodFits(method, fixed.method)) return WrongMethod(fixed.method == "GET" ? "GET, HEAD" : fixed.method);
        return Found(Route{fixed.kind, ""});
    }
    // substr shortens its length to what is there, so a path shorter than the prefix compares
    // unequal rather than throwing.
    if (path.substr(0, kPortsPrefix.size()) == kPortsPrefix) return MatchPortRoute(method, path.substr(kPortsPrefix.size()));
    return NotFound();
}

StopRequest ParseStopRequest(std::string_view body)
{
    const std::optional<Json> document = ParseJsonLine(body);
    if (!document) return {std::nullopt, "the body is not a JSON object"};
    const std::optional<std::string> mode = StringField(*document, "mode");
    if (!mode) return {std::nullopt, "the body names no mode: {\"mode\":\"now\"} or {\"mode\":\"drain\"}"};
    // Matched exactly, case included: "Now" falls through to the last refusal.
    if (*mode == "now") return {StopMode::Now, ""};
    if (*mode == "drain") return {StopMode::Drain, ""};
    return {std::nullopt, "the mode is neither now nor drain"};
}

}  // namespace cli
