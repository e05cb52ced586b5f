// Arbitrary requests as the station's HTTP service routes and judges them:
// a route is only ever one of the listed paths, a change is only ever let
// through with the station's own token, a stop body names exactly now or
// drain, a head is taken only whole and within its bounds, and any state at
// all renders as metrics whose every line is a comment or one sample.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>

#include "cli/outputs/json_line.h"
#include "cli/service/access_rules.h"
#include "cli/service/api_routes.h"
#include "cli/service/event_frames.h"
#include "cli/service/metrics_text.h"
#include "cli/service/request_head.h"
#include "fuzz_input.h"

namespace {

const std::string kToken = "fuzz-token";

// Any method and path may come in. With no route the status must be 404 or 405; with one, the
// route must count as a change exactly when the method is POST.
void CheckRoute(const std::string& method, const std::string& path)
{
    const cli::RouteMatch match = cli::MatchRoute(method, path);
    if (!match.route) {
        FUZZ_CHECK(match.status == 404 || match.status == 405);
        return;
    }
    const cli::Route& route = *match.route;
    FUZZ_CHECK(route.Changes() == (method == "POST"));
    if (route.kind == cli::RouteKind::Pause || route.kind == cli::RouteKind::Resume) {
        // Rebuilding the path from the port proves the port was taken as it stands: port "A1" with
        // Pause must have come from "/api/ports/A1/pause".
        FUZZ_CHECK(path == "/api/ports/" + route.port + (route.kind == cli::RouteKind::Pause ? "/pause" : "/resume"));
        // The port has to be a single, non-empty path segment, so neither a slash nor ".." may end
        // up in it.
        FUZZ_CHECK(route.port.find('/') == std::string::npos && route.port != ".." && !route.port.empty());
        return;
    }
    FUZZ_CHECK(path == "/" || path == "/api/state" || path == "/api/events" || path == "/metrics" || path == "/api/stop");
}

void CheckStopBody(const std::string& body)
{
    const cli::StopRequest stop = cli::ParseStopRequest(body);
    const std::optional<cli::Json> document = cli::ParseJsonLine(body);
    const std::optional<std::string> mode = document ? cli::StringField(*document, "mode") : std::nullopt;
    // The size bound counts too: a body over it must yield no mode, even if its JSON names one.
    const bool named = body.size() <= cli::REQUEST_BODY_MAX_BYTES && mode && (*mode == "now" || *mode == "drain");
    FUZZ_CHECK(stop.mode.has_value() == named);
    // Exactly one of the two is set: a mode without an error, or an error without a mode.
    FUZZ_CHECK(stop.mode.has_value() != !stop.error.empty());
}

bool TokenLast(const std::string& authorization)
{
    // Strictly longer than the token, so the index of the character before it stays in range: in
    // "Bearer fuzz-token" (17 characters, token 10) that is index 6, the space.
    return authorization.size() > kToken.size() && authorization.compare(authorization.size() - kToken.size(), kToken.size(), kToken) == 0 &&
           authorization[authorization.size() - kToken.size() - 1] == ' ';
}

bool BearerFirst(const std::string& authorization)
{
    const std::string scheme = "bearer ";
    if (authorization.size() < scheme.size()) return false;
    // The scheme matches in any letter case; the cast keeps negative char values away from
    // std::tolower, which is undefined for them.
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(authorization[i])) != scheme[i]) return false;
    return true;
}

void CheckAccess(fuzz::InputReader& input, bool changes)
{
    const std::uint8_t options = input.Byte();
    const cli::AccessRules rules{cli::ListenAddress{(options & 1) ? "0.0.0.0" : "127.0.0.1", 8080}, 8080,
                                 (options & 2) ? std::optional<std::string>(kToken) : std::nullopt, (options & 4) != 0};
    cli::RequestFacts facts;
    facts.changes = changes;
    facts.host = input.Field('\0');
    facts.origin = input.Field('\0');
    facts.fetchSite = input.Field('\0');
    // Bit 8 supplies the right token, which random bytes would seldom spell. No field is read
    // then, so the body starts one field earlier in the input.
    facts.authorization = (options & 8) ? "Bearer " + kToken : input.Field('\0');
    facts.localAddress = "127.0.0.1";
    const std::optional<cli::Refusal> refusal = cli::CheckAccess(rules, facts);
    if (refusal) {
        FUZZ_CHECK(refusal->status == 400 || refusal->status == 401 || refusal->status == 403);
        FUZZ_CHECK(!refusal->error.empty());
        return;
    }
    FUZZ_CHECK(!facts.host.empty());
    // With no token in the rules, a change must be refused whatever the header says.
    if (changes) FUZZ_CHECK(rules.token && TokenLast(facts.authorization) && BearerFirst(facts.authorization));
}

void CheckHead(const std::string& head)
{
    const cli::HeadCheck check = cli::JudgeHead(head);
    const std::size_t end = head.find("\r\n\r\n");
    if (check == cli::HeadCheck::Fits) {
        // The bound covers the head through the line end of its last line; the blank line's own
        // two bytes are not counted.
        FUZZ_CHECK(end != std::string::npos && end + 2 <= cli::REQUEST_HEAD_MAX_BYTES);
        // The end was found above, so this find succeeds, and its index is the request line's
        // length.
        FUZZ_CHECK(head.find("\r\n") <= cli::REQUEST_LINE_MAX_BYTES);
    }
    if (check == cli::HeadCheck::Incomplete) FUZZ_CHECK(end == std::string::npos && head.size() <= cli::REQUEST_HEAD_MAX_BYTES);
}

void CheckLastEventId(const std::string& text)
{
    const std::optional<std::uint64_t> id = cli::ParseLastEventId(text);
    // Nineteen digits at most always fit 64 unsigned bits, so no accepted id can overflow.
    const bool digits = !text.empty() && text.size() <= 19 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    FUZZ_CHECK(id.has_value() == digits);
    // Leading zeros are dropped but the last digit is kept: "007" compares as "7", and "000",
    // where the search finds nothing, as "0".
    if (id) FUZZ_CHECK(std::to_string(*id) == text.substr(std::min(text.find_first_not_of('0'), text.size() - 1)));
}

void CheckMetrics(const std::string& stateText)
{
    const std::optional<cli::Json> state = cli::ParseJsonLine(stateText);
    // Text that is no JSON record stands as an empty object, which must render as well.
    const std::string text = cli::MetricsText(state.value_or(cli::Json::object()), cli::StreamCounts{});
    FUZZ_CHECK(!text.empty() && text.back() == '\n');
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        FUZZ_CHECK(!line.empty());
        if (line[0] == '#') continue;
        FUZZ_CHECK(line.compare(0, 13, "neld_station_") == 0);
        // On a line with labels the space must follow the last brace, as one inside a label value
        // does not set off the sample's value.
        FUZZ_CHECK(line.find(' ', line.rfind('}') == std::string::npos ? 0 : line.rfind('}')) != std::string::npos);
    }
}

}  // namespace

// The input is NUL-separated fields: method, path, then an options byte and the access fields,
// body, event id and head. Fields past the end are empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const std::string method = input.Field('\0');
    const std::string path = input.Field('\0');
    CheckRoute(method, path);
    const cli::RouteMatch match = cli::MatchRoute(method, path);
    // Without a route, any method but GET is judged as a change, so the access rules are exercised
    // for unknown paths too.
    CheckAccess(input, match.route ? match.route->Changes() : method != "GET");
    const std::string body = input.Field('\0');
    CheckStopBody(body);
    CheckMetrics(body);
    CheckLastEventId(input.Field('\0'));
    CheckHead(input.Field('\0'));
    return 0;
}
