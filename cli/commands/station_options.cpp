#include "cli/commands/station_options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "cli/commands/explicit_selection.h"

namespace cli {
namespace {
constexpr const char* kDecimalDigits = "0123456789";
constexpr int kDecimal = 10;
}  // namespace

Selection StationOptions::SelectionWith(const std::string& device) const
{
    return {device, port, identifier, fromEnvironment, nullptr};
}

WaitPolicy StationOptions::Wait() const
{
    WaitPolicy policy;
    policy.wait = wait != nullptr && wait->count() > 0;
    if (policy.wait && !waitText.empty()) policy.seconds = std::strtod(waitText.c_str(), nullptr);
    return policy;
}

HistoryChoice StationOptions::History() const { return {noHistory, historyFile}; }

void AddStationOptions(CLI::App& app, CLI::App& update, StationOptions& options)
{
    app.add_option("--port", options.port,
                   "use only the NELD device on this USB port (as `neld list` shows it); default $NELD_PORT")
        ->option_text("PORT");
    app.add_option("--id", options.identifier,
                   "use only the NELD device with this identifier (24 hex digits); default $NELD_ID")
        ->option_text("HEX");
    options.wait = app.add_option("--wait", options.waitText,
                                  "id, update: wait for a matching device that is not busy, SECONDS at most "
                                  "(write --wait=SECONDS; without, for ever)")
                       ->expected(0, 1)
                       ->option_text("[=SECONDS]");
    app.add_flag("--json", options.json, "print JSON documents (update: JSON Lines) on stdout and nothing else");
    app.add_option("--history", options.historyFile, "append update records to FILE instead of the default")
        ->option_text("FILE");
    app.add_flag("--no-history", options.noHistory, "keep no record of updates");
    update.add_flag("--each", options.each,
                    "station mode: update every device plugged in, one after another, until interrupted");
    update.add_flag("--all", options.all, "update every connected NELD device at once, one process each");
    options.stallOption =
        update.add_option(STALL_OPTION, options.stallText, "--all: end a worker that shows no progress for SECONDS")
            ->option_text("SECONDS");
    update.add_option("--max-devices", options.maxDevices)->group("");
    update.add_flag("--identify-first", options.identifyFirst)->group("");
    update.add_flag("--worker", options.worker)->group("");
    update.add_option("--image-name", options.imageName)->group("");
    update.add_option("--attempt", options.attempt)->group("");
}

CLI::App* AddStationCommand(CLI::App& app, StationOptions& options)
{
    CLI::App* station = app.add_subcommand(
        "station", "update every NELD device plugged into any port, each on its own, until interrupted");
    options.stationStallOption =
        station->add_option(STALL_OPTION, options.stallText, "end a worker that shows no progress for SECONDS")
            ->option_text("SECONDS");
    station->add_option("--retries", options.retries, "start a failed update again up to N times while the device stays")
        ->option_text("N");
    station->add_option("--count", options.maxDevices, "stop once N devices have a result")->option_text("N");
    station->add_option("--sha256", options.sha256, "refuse to start unless the image has this SHA-256")
        ->option_text("HEX");
    return station;
}

CLI::App* AddHistoryCommand(CLI::App& app, StationOptions& options)
{
    CLI::App* history = app.add_subcommand("history", "show the latest updates recorded in the history file");
    // As text: a number type would take "-1" as every entry and "" as none.
    options.historyCountOption =
        history->add_option("-n", options.historyCountText, "how many entries (default 10)")->option_text("N");
    return history;
}

std::string CheckStationOptions(StationOptions& options, bool tracing)
{
    if (!options.identifier.empty()) {
        const std::string normalised = NormalisedIdentifier(options.identifier);
        if (normalised.empty()) return "--id takes the 24 hex digits `neld id` prints, not '" + options.identifier + "'";
        options.identifier = normalised;
    }
    if (!options.waitText.empty()) {
        char* end = nullptr;
        const double seconds = std::strtod(options.waitText.c_str(), &end);
        if (end == options.waitText.c_str() || *end != '\0' || !(seconds >= 0))
            return "--wait takes a number of seconds, not '" + options.waitText + "'";
    }
    if (options.historyCountOption != nullptr && options.historyCountOption->count() != 0) {
        const std::string& text = options.historyCountText;
        if (text.empty()) return EmptyValueProblem("-n");
        if (text.find_first_not_of(kDecimalDigits) != std::string::npos)
            return "-n takes a number of entries, not '" + text + "'";
        // More than any file holds is every entry.
        errno = 0;
        const unsigned long long count = std::strtoull(text.c_str(), nullptr, kDecimal);
        options.historyCount = errno == ERANGE || count > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(count);
    }
    if (!options.sha256.empty()) {
        std::string& hex = options.sha256;
        if (hex.size() != 64 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return "--sha256 takes the 64 hex digits of an image's SHA-256, not '" + hex + "'";
        for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool stationStall = options.stationStallOption != nullptr && options.stationStallOption->count() != 0;
    if (stationStall || (options.stallOption != nullptr && options.stallOption->count() != 0)) {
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
