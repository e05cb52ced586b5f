#include "cli/commands/station_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "cli/commands/explicit_selection.h"
#include "cli/shared/quoted.h"
#include "cli/shared/value_options.h"

namespace cli {
namespace {

bool Given(const CLI::Option* option) { return option != nullptr && option->count() != 0; }

}  // namespace

Selection StationOptions::SelectionWith(const std::string& device) const
{
    return {device, port, identifier, fromEnvironment, nullptr};
}

WaitPolicy StationOptions::Wait() const
{
    WaitPolicy policy;
    policy.wait = Given(wait);
    if (policy.wait && waitText != kGivenAlone) policy.seconds = DecimalSeconds(waitText);
    return policy;
}

HistoryChoice StationOptions::History(bool simulated) const { return {noHistory, historyFile, simulated}; }

void AddStationOptions(CLI::App& app, CLI::App& update, StationOptions& options)
{
    AddValueOption(app, "--port", options.port);
    AddValueOption(app, "--id", options.identifier);
    options.wait = AddValueOption(app, "--wait", options.waitText);
    app.add_flag("--json", options.json, "print JSON documents (update: JSON Lines) on stdout and nothing else");
    AddValueOption(app, "--history", options.historyFile);
    app.add_flag("--no-history", options.noHistory, "keep no record of updates");
    update.add_flag("--each", options.each,
                    "station mode: update every device plugged in, one after another, until interrupted");
    update.add_flag("--all", options.all, "update every connected NELD device at once, one process each");
    options.stallOption = AddValueOption(update, STALL_OPTION, options.stallText);
    options.countOption = AddValueOption(update, "--count", options.countText);
}

CLI::App* AddStationCommand(CLI::App& app, StationOptions& options)
{
    CLI::App* station = app.add_subcommand(
        "station", "update every NELD device plugged into any port, each on its own, until interrupted");
    options.stationStallOption = AddValueOption(*station, STALL_OPTION, options.stallText);
    options.retriesOption = AddValueOption(*station, "--retries", options.retriesText);
    options.stationCountOption = AddValueOption(*station, "--count", options.countText);
    AddValueOption(*station, "--sha256", options.sha256);
    return station;
}

CLI::App* AddHistoryCommand(CLI::App& app, StationOptions& options)
{
    CLI::App* history = app.add_subcommand("history", "show the latest updates recorded in the history file");
    // As text: a number type would take "-1" as every entry and "" as none.
    options.historyCountOption = AddValueOption(*history, "-n", options.historyCountText);
    return history;
}

std::string CheckStationOptions(StationOptions& options, bool tracing)
{
    if (!options.identifier.empty()) {
        const std::string normalised = NormalisedIdentifier(options.identifier);
        if (normalised.empty()) return "--id takes the 24 hex digits `neld id` prints, not " + Quoted(options.identifier);
        options.identifier = normalised;
    }
    if (Given(options.wait)) {
        if (const std::string problem = WaitValueProblem(options.waitText); !problem.empty()) return problem;
    }
    if (Given(options.historyCountOption)) {
        const std::optional<std::uint64_t> count = DecimalCount(options.historyCountText);
        if (!count) return "-n takes a number of entries in decimal digits, not " + Quoted(options.historyCountText);
        // More than any file holds is every entry.
        options.historyCount = *count > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(*count);
    }
    if (Given(options.countOption) || Given(options.stationCountOption)) {
        const std::optional<std::uint64_t> count = DecimalCount(options.countText);
        if (!count || *count == 0)
            return "--count takes a number of devices from 1, in decimal digits, not " + Quoted(options.countText);
        options.count = *count;
        if (!options.each && !options.station) return "--count is for update --each and station";
    }
    if (Given(options.retriesOption)) {
        const std::optional<std::uint64_t> retries = DecimalCount(options.retriesText);
        if (!retries) return "--retries takes a number of attempts in decimal digits, not " + Quoted(options.retriesText);
        options.retries = static_cast<unsigned>(std::min<std::uint64_t>(*retries, UINT_MAX));
    }
    if (!options.sha256.empty()) {
        std::string& hex = options.sha256;
        if (hex.size() != 64 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return "--sha256 takes the 64 hex digits of an image's SHA-256, not " + Quoted(hex);
        for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool stationStall = Given(options.stationStallOption);
    if (stationStall || Given(options.stallOption)) {
        if (!options.all && !stationStall) return std::string(STALL_OPTION) + " can be used only with --all";
        const std::optional<std::chrono::milliseconds> limit = ParseStallLimit(options.stallText);
        if (!limit) return StallLimitProblem(options.stallText);
        options.stallLimit = *limit;
    }
    if (options.each && options.all) return "--each and --all cannot be used together";
    // Every worker would write the one trace file.
    if (options.all && tracing) return "--trace cannot be used with --all";
    if (options.station && tracing) return "--trace cannot be used with station";
    if (options.noHistory && !options.historyFile.empty()) return "--history and --no-history cannot be used together";
    return {};
}

}  // namespace cli
