#include "cli/service/service_options.h"

#include <CLI/CLI.hpp>

#include "cli/shared/value_options.h"

namespace cli {

void AddServiceOptions(CLI::App& station, ServiceOptions& options)
{
    AddValueOption(station, "--listen", options.listenText);
    AddValueOption(station, "--token-file", options.tokenFile);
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
