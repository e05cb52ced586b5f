#include "cli/service/service_options.h"

#include <CLI/CLI.hpp>

namespace cli {

void AddServiceOptions(CLI::App& station, ServiceOptions& options)
{
    station.add_option("--listen", options.listenText, "serve the HTTP API, its events, metrics and page on HOST:PORT (0: a free port)")
        ->option_text("HOST:PORT");
    station.add_option("--token-file", options.tokenFile, "the token that stop, pause and resume need (Authorization: Bearer)")
        ->option_text("FILE");
    station.add_flag("--read-open", options.readOpen, "let anyone read the state, events, metrics and page on any address");
}

std::string CheckServiceOptions(const ServiceOptions& options)
{
    if (!options.listenText.empty()) return {};
    if (!options.tokenFile.empty()) return "--token-file needs --listen";
    if (options.readOpen) return "--read-open needs --listen";
    return {};
}

}  // namespace cli
