#include "cli/commands/device_commands.h"

#include <chrono>
#include <optional>

#include "cli/devices/wait_for_device.h"
#include "cli/run/update_command.h"
#include "cli/run/worker_guard.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/stop_request.h"
#include "cli/station/parallel_update.h"
#include "cli/station/station_mode.h"
#include "platform/device_port.h"

namespace cli {
namespace {

// The selected device, where the options ask for more than "the first NELD
// device" (which the lookup finds by itself); a failed outcome when none is
// chosen.
RunOutcome Choose(Channel& channel, const StationOptions& options, const std::string& path, const Console& console,
                  NeldDevice& chosen)
{
    RunOutcome outcome;
    const Selection selection = options.SelectionWith(path);
    const WaitPolicy wait = options.Wait();
    if (!selection.ByStableName() && !wait.wait) return outcome;
    const SelectionResult result = WaitForDevice(channel, selection, wait, console.err);
    if (result.exit != EXIT_OK) return outcome.Fail(result.exit, result.message);
    chosen = result.device;
    return outcome;
}

// Where the run's reports go: the chosen device, else the one the user named.
std::string TargetOf(const NeldDevice& chosen, const std::string& named)
{
    return chosen.path.empty() ? named : chosen.path;
}

// A worker's record while it still reads its device's identifier, before its image is loaded.
UpdateRecord RecordBefore(const UpdateJob& update)
{
    UpdateRecord record;
    record.port = update.device.port;
    record.path = update.device.path;
    record.imageName = update.imageName;
    record.attempt = update.attempt;
    return record;
}

}  // namespace

RunOutcome RunIdCommand(Channel& channel, const StationOptions& options, const std::string& device,
                        const Console& console, const FailureReasons& reasons)
{
    NeldDevice chosen;
    {
        // A stop request ends a wait as it ends update's; the one read that
        // follows is over as soon as ever.
        std::optional<StopRequestScope> catchStops;
        if (options.Wait().wait) catchStops.emplace();
        RunOutcome choice = Choose(channel, options, device, console, chosen);
        if (!choice.Failed() && catchStops && StopRequested())
            choice.Fail(EXIT_INTERRUPTED, kInterruptedWhileWaiting);
        if (choice.Failed()) {
            choice.command = "id";
            return choice;
        }
    }
    return ReadIdentifier(channel, chosen, TargetOf(chosen, device), reasons);
}

RunOutcome RunUpdateCommand(Channel& channel, const StationOptions& options, const std::string& device,
                            bool simulate, const std::string& imageArgument, const Console& console)
{
    UpdateJob update;
    update.imageArgument = imageArgument;
    update.imageName = options.workerOrders.imageName;
    update.attempt = options.workerOrders.attempt;
    update.json = options.json;
    update.history = options.History(simulate);
    // From the wait on, a stop request ends the command where it is safe to.
    const StopRequestScope catchStops;
    // Its parent closes a worker's input to hand a stop on, and is gone when it ends.
    if (options.worker) StopWhenInputEnds();
    std::optional<WorkerGuard> guard;
    if (options.worker) guard.emplace(options.workerOrders.parent, update.history, console.err);
    update.guard = guard ? &*guard : nullptr;
    const WaitPolicy wait = options.Wait();
    if (options.each)
        return RunStation(channel, {options.SelectionWith(device), update, options.count, wait}, console);
    if (options.all) return RunAll(channel, {options.SelectionWith(device), update, simulate, wait, options.stallLimit}, console);
    RunOutcome choice = Choose(channel, options, device, console, update.device);
    if (choice.Failed()) {
        choice.command = "update";
        return choice;
    }
    if (options.workerOrders.identifyFirst && !device.empty()) {
        update.device.path = device;
        // Known now, while it is there: a device that goes during its update keeps its port in the record.
        if (update.device.port.empty()) update.device.port = platform::PortOfDevicePath(device);
        // A device that answers nothing may hold the worker here already.
        if (guard) guard->Expect(RecordBefore(update), std::chrono::steady_clock::now());
        ReadIdentifierOf(channel, update.device);
    }
    update.target = TargetOf(update.device, device);
    return UpdateOnce(channel, update, console);
}

}  // namespace cli
