#include "cli/station/worker_launch.h"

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
    // The worker sends a private copy, and records it by the user's name.
    arguments.insert(arguments.end(), {"--device", device.path, "update", "--worker", "--image-name=" + settings.imageName});
    if (settings.attempt > 0) arguments.push_back("--attempt=" + std::to_string(settings.attempt));
    if (device.identifier.empty()) arguments.push_back("--identify-first");
    // An image whose name begins with '-' is still the image.
    arguments.insert(arguments.end(), {"--", image});
    return arguments;
}

}  // namespace cli
