#include "cli/station/station_mode.h"

#include "cli/devices/wait_for_device.h"
#include "cli/outputs/outcome_json.h"
#include "cli/outputs/output_check.h"
#include "cli/devices/wait_for_device.h"
#include "cli/outputs/printed.h"
#include "cli/outputs/write_failure.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/stop_request.h"

namespace cli {
namespace {

void Announce(const NeldDevice& device, const UpdateJob& update, const Console& console)
{
    if (update.json) return;  // the result event names the device
    Print(console.out, "neld: updating %s%s%s%s%s\n", device.path.c_str(), device.port.empty() ? "" : " at port ",
                 device.port.c_str(), device.identifier.empty() ? "" : ", identifier ", device.identifier.c_str());
    FlushNotingFailure(console.out);
}

std::string Devices(unsigned count) { return std::to_string(count) + " device" + (count == 1 ? "" : "s"); }

// `updated` devices ended their update; with `cutOff`, the next one's was stopped midway.
std::string Interrupted(unsigned updated, bool cutOff)
{
    if (cutOff) return "interrupted during the update of device " + std::to_string(updated + 1) + ", after " +
                       Devices(updated);
    return "interrupted after " + Devices(updated);
}

RunOutcome Summary(unsigned updated)
{
    RunOutcome summary;
    summary.command = "update";
    summary.fields = Json{{"event", "summary"}, {"devices", updated}};
    return summary;
}

}  // namespace

RunOutcome RunStation(Channel& channel, const StationJob& job, const Console& console)
{
    // An image that cannot be sent would fail every plug alike.
    RunOutcome imageCheck = CheckImageBeforeDevices(job.update, console.err);
    if (imageCheck.Failed()) return RefusedBeforeAnyDevice(imageCheck, job.update.json, console);
    const StopRequestScope catchStops;
    const WaitPolicy forEver{true, std::nullopt};
    // A plug on any port is taken while another still holds its finished device.
    Selection selection = job.selection;
    selection.passedOver = std::make_shared<std::set<std::string>>();
    int latestFailure = EXIT_OK;
    unsigned updated = 0;
    for (; job.count == 0 || updated < job.count; ++updated) {
        const WaitPolicy& wait = updated == 0 && job.firstWait.seconds ? job.firstWait : forEver;
        SelectionResult chosen = WaitForDevice(channel, selection, wait, console.err);
        if (chosen.exit == EXIT_INTERRUPTED) return Summary(updated).Fail(EXIT_INTERRUPTED, Interrupted(updated, false));
        if (chosen.exit != EXIT_OK) return Summary(updated).Fail(chosen.exit, chosen.message);
        if (chosen.device.identifier.empty()) ReadIdentifierOf(channel, chosen.device);

        UpdateJob update = job.update;
        update.device = chosen.device;
        update.target = chosen.device.path;
        Announce(chosen.device, update, console);
        const RunOutcome outcome = UpdateOnce(channel, update, console);
        RenderOutcome(outcome, job.update.json, console);
        if (outcome.Failed()) latestFailure = outcome.status;

        if (outcome.status == EXIT_INTERRUPTED)
            return Summary(updated).Fail(EXIT_INTERRUPTED, Interrupted(updated, true));
        if (StopRequested()) return Summary(updated + 1).Fail(EXIT_INTERRUPTED, Interrupted(updated + 1, false));
        // The end of the run, or nobody would see the next device's result.
        if ((job.count != 0 && updated + 1 == job.count) || OutputFailed(console)) {
            ++updated;
            break;
        }
        selection.passedOver->insert(chosen.device.path);
    }
    RunOutcome summary = Summary(updated);
    summary.status = latestFailure;
    if (latestFailure != EXIT_OK) summary.reasons.push_back("the latest failed update exited " + std::to_string(latestFailure));
    return summary;
}

}  // namespace cli
