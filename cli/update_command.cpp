#include "cli/update_command.h"

#include <chrono>

#include "cli/exit_codes.h"
#include "cli/failure_reason.h"
#include "cli/failure_report.h"
#include "cli/run_watch.h"
#include "cli/stop_request.h"
#include "platform/device_port.h"
#include "platform/open_file.h"
#include "platform/timer_slack.h"
#include "update/Filedata.h"
#include "update/image_shape.h"
#include "update/update_sequencer.h"

namespace cli {
namespace {

struct Outcome {
    int status = 0;  // the exit status of the update alone
    int code = 0;    // the update's error code, for the record
    std::string reservationProblem;  // why the device could not be had; empty when it could
    std::string path;
    double seconds = 0;
};

// The update with JSON Lines: progress events now, the result after.
int JsonUpdate(const std::string& imageArgument, std::FILE* out)
{
    std::uint64_t fileSize = 0;
    if (!LoadImage(platform::FileNameFromArgument(imageArgument), fileSize)) return EXIT_NO_INPUT;
    const StopRequestScope catchStops;
    return RunUpdate(
        [] {},
        [out, shown = -1](int percent) mutable {
            if (percent == shown) return;
            shown = percent;
            PrintJson(out, Json{{"event", "progress"}, {"percent", percent}});
        },
        [] { return StopRequested(); });
}

// The update's own code behind the text form's exit status.
int CodeOf(int status)
{
    // A reservation refuses the first report.
    if (status == EXIT_BUSY || status == EXIT_CANNOT_RESERVE) return ERR_START;
    if (status == EXIT_INTERRUPTED) return ERR_STOPPED;
    return status;
}

Outcome Run(const UpdateJob& job, const Console& console)
{
    const platform::TightTimerSlackScope tightSleeps;
    const ScopedRunWatch watching;
    // An update's reasons are its own, not an earlier device's.
    FailureReasons reasons;
    const ScopedChannelObserver observing(reasons);
    const auto start = std::chrono::steady_clock::now();
    Outcome outcome;
    if (job.json) {
        outcome.code = JsonUpdate(job.imageArgument, console.out);
        outcome.status = outcome.code == ERR_STOPPED ? EXIT_INTERRUPTED : outcome.code;
        if (outcome.code == ERR_START) outcome.status = ReservationStatus(outcome.status, reasons);
    } else {
        outcome.status = UpdateDevice(platform::FileNameFromArgument(job.imageArgument), job.imageArgument, console,
                                      reasons);
        outcome.code = CodeOf(outcome.status);
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (outcome.status == EXIT_BUSY || outcome.status == EXIT_CANNOT_RESERVE)
        outcome.reservationProblem = watching.watch.ReservationProblem();
    outcome.path = watching.watch.path.empty() ? job.device.path : watching.watch.path;
    return outcome;
}

Json ResultEvent(const UpdateRecord& record, int exitStatus, const std::string& error)
{
    Json event = HistoryLine(record);
    event.erase("time");
    event.erase("host");
    event["event"] = "result";
    event["exit"] = exitStatus;
    if (!error.empty()) event["error"] = error;
    return event;
}

}  // namespace

int CheckImageBeforeDevices(const std::string& imageArgument, bool json, const Console& console)
{
    std::string message;
    int status = EXIT_OK;
    std::uint64_t fileSize = 0;
    if (!LoadImage(platform::FileNameFromArgument(imageArgument), fileSize)) {
        status = EXIT_NO_INPUT;
        message = "cannot open " + imageArgument;
    } else if (!ShapeOf(imageLength).WellFormed()) {
        status = ERR_IMAGE;
        message = imageArgument + ": " + DescribeUpdateResult(ERR_IMAGE) + " (see `neld check`)";
    }
    return status == EXIT_OK ? EXIT_OK : ReportFailure(message, status, json, console);
}

int UpdateOnce(const UpdateJob& job, const Console& console, UpdateRecord* recordOut)
{
    // The steps end at a stop request and the rest of the run records it: the
    // scope keeps a request (on Windows, a closing console too) from ending the
    // process before then.
    const StopRequestScope untilRecorded;
    const Outcome outcome = Run(job, console);
    if (outcome.status == EXIT_NO_INPUT) {
        // The text form has said so already.
        if (job.json) PrintJson(console.out, JsonError("cannot open " + job.imageArgument, EXIT_NO_INPUT));
        return EXIT_NO_INPUT;
    }

    UpdateRecord record;
    record.port =
        job.device.port.empty() && !outcome.path.empty() ? platform::PortOfDevicePath(outcome.path) : job.device.port;
    record.path = outcome.path;
    record.identifier = job.device.identifier;
    record.imageName = job.imageArgument;
    record.imageSize = imageLength;
    record.imageSha256 = LoadedImageSha256();
    record.code = outcome.code;
    record.result = outcome.code == ERR_STOPPED ? "interrupted" : DescribeUpdateResult(static_cast<unsigned>(outcome.code));
    record.seconds = outcome.seconds;
    if (recordOut != nullptr) *recordOut = record;

    int exitStatus = outcome.status;
    std::string error = outcome.reservationProblem;
    if (outcome.status == EXIT_INTERRUPTED) error = "interrupted; the device may hold a partial image";
    if (!AppendHistory(job.history, record, console.err) && exitStatus == EXIT_OK) {
        exitStatus = EXIT_CANNOT_CREATE;
        error = "the update succeeded but could not be recorded in the history file";
    }
    if (job.json) PrintJson(console.out, ResultEvent(record, exitStatus, error));
    return exitStatus;
}

}  // namespace cli
