// Who may do what through the station's HTTP service. Changes (stop, pause,
// resume) need the station's token; reading is open on loopback, elsewhere
// it needs the token too unless the station was told to leave it open. The
// Host header must name the service (against DNS rebinding) and no other
// origin may reach it.
#pragma once

#include <optional>
#include <string>

#include "cli/service/listen_address.h"

namespace cli {

struct AccessRules {
    ListenAddress address;
    unsigned boundPort = 0;
    std::optional<std::string> token;  // none: nothing may be changed
    bool readOpen = false;             // reading needs no token on any address
};

// What of a request the rules look at.
struct RequestFacts {
    bool changes = false;
    std::string host;           // the Host header; empty when absent
    std::string origin;         // the Origin header; empty when absent
    std::string fetchSite;      // Sec-Fetch-Site; empty when absent
    std::string authorization;  // the Authorization header; empty when absent
    std::string localAddress;   // the address the connection reached
};

struct Refusal {
    int status = 0;
    std::string error;
};

std::optional<Refusal> CheckAccess(const AccessRules& rules, const RequestFacts& request);

}  // namespace cli
