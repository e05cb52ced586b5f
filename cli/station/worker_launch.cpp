#include "cli/station/worker_launch.h"

#include "cli/station/worker_orders.h"
#include "host/files.h"

namespace cli {
namespace {

// A worker records its own device where the parent would, so that the record
// is made even when the parent is gone.
std::vector<std::string> HistoryArguments(const HistoryChoice& history)
{
    if (history.off) return {"--no-history"};
    if (!history.file.empty()) return {"--history=" + history.file};
    return {};
}

}  // namespace

std::vector<std::string> WorkerArguments(const WorkerSettings& settings, const NeldDevice& device,
                                         const std::string& image)
{
    std::vector<std::string> arguments;
    if (settings.simulate) arguments.push_back("--simulate");
    arguments.push_back("--json");
    const std::vector<std::string> history = HistoryArguments(settings.history);
    arguments.insert(arguments.end(), history.begin(), history.end());
    // An image whose name begins with '-' is still the image.
    arguments.insert(arguments.end(), {"--device", device.path, "update", "--", image});
    return arguments;
}

std::unique_ptr<host::ChildProcess> StartWorker(const WorkerSettings& settings, const NeldDevice& device,
                                                const std::string& image)
{
    // A key of its own, in its environment and again on its input.
    const std::string key = NewWorkerKey();
    auto worker = std::make_unique<host::ChildProcess>(host::OwnExecutable(), WorkerArguments(settings, device, image),
                                                       host::ChildVariable{WORKER_VARIABLE, key});
    // The worker sends a private copy, and records it by the user's name. One
    // that cannot be told its orders refuses, and says so.
    worker->WriteInput(WorkerOrdersLine(key, {settings.imageName, device.identifier.empty(), settings.attempt}));
    return worker;
}

}  // namespace cli
