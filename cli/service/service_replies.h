// What the station's HTTP service answers, apart from how it is sent: the
// statuses, JSON bodies and headers, the same whichever HTTP server carries
// them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/outputs/json_output.h"
#include "cli/service/access_rules.h"
#include "cli/service/api_routes.h"
#include "cli/service/metrics_text.h"
#include "cli/station/station_control.h"

namespace cli {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Reply {
    int status = 200;
    std::string contentType;
    std::string body;
    HeaderList headers;  // beside SERVICE_HEADERS
};

// What every answer carries.
const HeaderList& ServiceHeaders();

Reply JsonReply(int status, const Json& document);
// {"error": ...}; a 401 says how to authenticate.
Reply RefusalReply(int status, const std::string& error);
Reply PageReply();
Reply StateReply(StationControl& station);
Reply MetricsReply(StationControl& station, const StreamCounts& streams);
Reply StopReply(StationControl& station, const std::string& body);
Reply PauseReply(StationControl& station, const std::string& method, const std::string& path, std::size_t bodyBytes);
// An exception in a handler.
Reply InternalErrorReply();

// What of a request is looked at before its body is read or a route taken.
struct RequestHead {
    std::string method;
    std::string path;
    std::vector<std::string> contentLengths;
    bool chunked = false;  // it has a Transfer-Encoding
    RequestFacts facts;    // `changes` is filled in here
};

// The answer to a request refused (or wholly answered) before its route
// runs; nothing when its route is to answer it.
std::optional<Reply> Admit(const AccessRules& rules, RequestHead head, StationControl& station);

}  // namespace cli
