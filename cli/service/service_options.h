// `neld station --listen HOST:PORT [--token-file FILE] [--read-open]`: the
// options of the station's HTTP service, and what they become once checked.
#pragma once

#include <string>

namespace CLI {
class App;
}  // namespace CLI

namespace cli {

struct ServiceOptions {
    std::string listenText;  // empty: no socket at all
    std::string tokenFile;
    bool readOpen = false;
};

void AddServiceOptions(CLI::App& station, ServiceOptions& options);

// After parsing: the usage error, or empty. The address itself is read
// where the service is opened.
std::string CheckServiceOptions(const ServiceOptions& options);

}  // namespace cli
