// How a worker of `update --all` or of the station is started: this same
// program, pinned to its device with --device, reporting in JSON Lines,
// sending a private copy of the image and recording it by the user's name,
// which it is told with the rest of its orders on its input (worker_orders.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/devices/neld_devices.h"
#include "cli/outputs/history.h"
#include "host/processes.h"

namespace cli {

struct WorkerSettings {
    bool simulate = false;  // the worker uses the simulated world too
    HistoryChoice history;
    std::string imageName;  // as the user typed it
    unsigned attempt = 0;   // the station's attempt at the plug; 0 for --all
};

std::vector<std::string> WorkerArguments(const WorkerSettings& settings, const NeldDevice& device,
                                         const std::string& image);

// The worker for `device`, started and given its orders. One that could not
// be started says why when it is waited for.
std::unique_ptr<host::ChildProcess> StartWorker(const WorkerSettings& settings, const NeldDevice& device,
                                                const std::string& image);

}  // namespace cli
