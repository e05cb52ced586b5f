// The options for production lines: stable selection, waiting, many devices,
// JSON and the history, added to the command line beside the others.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/devices/device_selection.h"
#include "cli/devices/wait_for_device.h"
#include "cli/outputs/history.h"
#include "cli/shared/stall_limit.h"
#include "cli/station/worker_orders.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace cli {

struct StationOptions {
    std::string port;
    std::string identifier;
    std::string waitText;
    bool json = false;
    bool noHistory = false;
    std::string historyFile;
    bool each = false;
    bool all = false;
    std::string countText;  // as typed; checked into count
    std::uint64_t count = 0;  // --each ends once this many devices have a result; 0: when stopped
    bool worker = false;  // an --all or station worker, told to stop by the end of its input
    WorkerOrders workerOrders;  // what its parent told it
    std::string historyCountText;  // as typed; checked into historyCount
    std::size_t historyCount = HISTORY_SHOWN_BY_DEFAULT;
    std::string stallText;  // as typed; checked into stallLimit
    std::chrono::milliseconds stallLimit = DEFAULT_STALL_LIMIT;
    CLI::Option* wait = nullptr;
    CLI::Option* historyCountOption = nullptr;
    CLI::Option* stallOption = nullptr;
    CLI::Option* stationStallOption = nullptr;
    bool station = false;       // the station command was given
    unsigned retries = 0;       // station: a failed update starts again this many times
    std::string sha256;         // station: the image must have this SHA-256 (lower case once checked)
    CLI::Option* countOption = nullptr;
    CLI::Option* stationCountOption = nullptr;
    std::string retriesText;  // as typed; checked into retries
    CLI::Option* retriesOption = nullptr;
    SelectionSources fromEnvironment;  // which selection values NELD_* gave

    Selection SelectionWith(const std::string& device) const;
    WaitPolicy Wait() const;
    // Where the records go; a simulated run keeps a history of its own.
    HistoryChoice History(bool simulated) const;
};

void AddStationOptions(CLI::App& app, CLI::App& update, StationOptions& options);
CLI::App* AddHistoryCommand(CLI::App& app, StationOptions& options);
// `neld station FILE`'s own options; the caller adds FILE.
CLI::App* AddStationCommand(CLI::App& app, StationOptions& options);

// After parsing: normalises the identifier; an empty message when all is well,
// else the usage error.
std::string CheckStationOptions(StationOptions& options, bool tracing);

}  // namespace cli
