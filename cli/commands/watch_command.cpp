#include "cli/commands/watch_command.h"

#include "cli/devices/device_tracker.h"
#include "cli/outputs/json_output.h"
#include "cli/outputs/output_check.h"
#include "cli/outputs/printed.h"
#include "cli/outputs/write_failure.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/stop_request.h"

namespace cli {
namespace {

void Print(const DeviceChange& change, bool json, const Console& console)
{
    const NeldDevice& device = change.device;
    const char* event = change.plugged ? "plug" : "unplug";
    if (json) {
        Json line{{"event", event}, {"path", device.path}, {"port", device.port}};
        if (!device.identifier.empty()) line["id"] = device.identifier;
        PrintJson(console.out, line);
    } else {
        cli::Print(console.out, "%s %s %s%s%s\n", event, device.port.empty() ? "-" : device.port.c_str(),
                     device.path.c_str(), device.identifier.empty() ? "" : " id ", device.identifier.c_str());
    }
    FlushNotingFailure(console.out);
}

}  // namespace

RunOutcome WatchDevices(Channel& channel, platform::DeviceWatch* simulated, const Selection& selection, bool json,
                        const Console& console)
{
    const StopRequestScope catchStops;
    DeviceTracker tracker(channel);
    Watching watching(simulated);
    std::vector<NeldDevice> shown;  // the plugs told, so an unplug is told only for them
    while (!StopRequested() && !OutputFailed(console)) {
        for (DeviceChange& change : tracker.Look()) {
            if (change.plugged && !selection.identifier.empty()) ReadIdentifierOf(channel, change.device);
            const auto told = std::find_if(shown.begin(), shown.end(),
                                           [&](const NeldDevice& d) { return d.path == change.device.path; });
            if (!change.plugged) {
                if (told == shown.end()) continue;
                change.device = *told;
                shown.erase(told);
            } else {
                if (!SelectionMatches(selection, change.device)) continue;
                shown.push_back(change.device);
            }
            Print(change, json, console);
        }
        watching.Wait(PERIODIC_LOOK);
    }
    RunOutcome outcome;
    outcome.command = "list";
    outcome.printedByCommand = true;
    outcome.status = OutputFailed(console) ? EXIT_IO_ERROR : EXIT_INTERRUPTED;
    if (json) PrintJson(console.out, Json{{"event", "stopped"}, {"exit", outcome.status}});
    return outcome;
}

}  // namespace cli
