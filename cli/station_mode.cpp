#include "cli/station_mode.h"

#include "cli/exit_codes.h"
#include "cli/failure_report.h"
#include "cli/output_check.h"
#include "cli/stop_request.h"
#include "cli/wait_for_device.h"
#include "protocol/target_device.h"

namespace cli {
namespace {

void Announce(const NeldDevice& device, const UpdateJob& update, const Console& console)
{
    if (update.json) return;  // the result event names the device
    std::fprintf(console.out, "neld: updating %s%s%s%s%s\n", device.path.c_str(), device.port.empty() ? "" : " at port ",
                 device.port.c_str(), device.identifier.empty() ? "" : ", identifier ", device.identifier.c_str());
    std::fflush(console.out);
}

int Interrupted(unsigned updated, bool json, const Console& console)
{
    return ReportFailure("interrupted after " + std::to_string(updated) + " device" + (updated == 1 ? "" : "s"),
                         EXIT_INTERRUPTED, json, console);
}

}  // namespace

int RunStation(const StationJob& job, const Console& console)
{
    // An image that cannot be sent would fail every plug alike.
    const int imageStatus = CheckImageBeforeDevices(job.update.imageArgument, job.update.json, console);
    if (imageStatus != EXIT_OK) return imageStatus;
    const StopRequestScope catchStops;
    const WaitPolicy forEver{true, std::nullopt};
    int latestFailure = EXIT_OK;
    for (unsigned updated = 0; job.maxDevices == 0 || updated < job.maxDevices; ++updated) {
        const WaitPolicy& wait = updated == 0 && job.firstWait.seconds ? job.firstWait : forEver;
        SelectionResult chosen = WaitForDevice(job.selection, wait, console.err);
        if (chosen.exit == EXIT_INTERRUPTED) return Interrupted(updated, job.update.json, console);
        if (chosen.exit != EXIT_OK) return ReportFailure(chosen.message, chosen.exit, job.update.json, console);
        if (chosen.device.identifier.empty()) ReadIdentifierOf(chosen.device);

        UpdateJob update = job.update;
        update.device = chosen.device;
        Announce(chosen.device, update, console);
        RestrictTargetTo(chosen.device.path);
        const int status = UpdateOnce(update, console);
        RestrictTargetTo({});
        if (status != EXIT_OK) latestFailure = status;

        if (status == EXIT_INTERRUPTED || StopRequested()) return Interrupted(updated + 1, job.update.json, console);
        if (job.maxDevices != 0 && updated + 1 == job.maxDevices) break;
        if (OutputFailed(console)) break;
        if (!WaitUntilGone(chosen.device.path)) return Interrupted(updated + 1, job.update.json, console);
    }
    return latestFailure;
}

}  // namespace cli
