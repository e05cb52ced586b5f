#include "cli/update_command.h"

#include <chrono>

#include "cli/exit_codes.h"
#include "cli/failure_report.h"
#include "platform/device_port.h"
#include "cli/run_watch.h"
#include "platform/open_file.h"
#include "platform/timer_slack.h"
#include "update/Filedata.h"
#include "update/image_shape.h"
#include "update/update_sequencer.h"

namespace cli {
namespace {

struct Outcome {
    int code = 0;  // the update's error code, or EXIT_NO_INPUT
    bool busy = false;
    DWORD holder = 0;
    std::string path;
    double seconds = 0;
};

int JsonUpdate(const std::string& imageArgument, std::FILE* out)
{
    if (!LoadImage(platform::FileNameFromArgument(imageArgument))) return EXIT_NO_INPUT;
    return RunUpdate([] {}, [out, shown = -1](int percent) mutable {
        if (percent == shown) return;
        shown = percent;
        PrintJson(out, Json{{"event", "progress"}, {"percent", percent}});
    });
}

Outcome Run(const UpdateJob& job, const Console& console)
{
    const platform::TightTimerSlackScope tightSleeps;
    const ScopedRunWatch watching;
    const auto start = std::chrono::steady_clock::now();
    Outcome outcome;
    outcome.code = job.json ? JsonUpdate(job.imageArgument, console.out)
                            : UpdateDevice(platform::FileNameFromArgument(job.imageArgument), job.imageArgument,
                                           console);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.busy = outcome.code != 0 && watching.watch.busy;
    outcome.holder = watching.watch.holder;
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
    if (!LoadImage(platform::FileNameFromArgument(imageArgument))) {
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
    const Outcome outcome = Run(job, console);
    if (outcome.code == EXIT_NO_INPUT) {
        const std::string message = "cannot open " + job.imageArgument;
        // The text form has said so already.
        if (job.json) PrintJson(console.out, JsonError(message, EXIT_NO_INPUT));
        return EXIT_NO_INPUT;
    }

    UpdateRecord record;
    record.port = job.device.port.empty() && !outcome.path.empty() ? platform::PortOfDevicePath(outcome.path) : job.device.port;
    record.path = outcome.path;
    record.identifier = job.device.identifier;
    record.imageName = job.imageArgument;
    record.imageSize = imageLength;
    record.imageSha256 = LoadedImageSha256();
    record.code = outcome.code;
    record.result = DescribeUpdateResult(static_cast<unsigned>(outcome.code));
    record.seconds = outcome.seconds;
    if (recordOut != nullptr) *recordOut = record;

    int exitStatus = outcome.code;
    std::string error;
    if (outcome.busy) {
        exitStatus = EXIT_BUSY;
        error = outcome.path + ": " + BusyReason(outcome.holder);
        if (!job.json) std::fprintf(console.err, "neld: %s\n", error.c_str());
    }
    if (!AppendHistory(job.history, record, console.err) && exitStatus == EXIT_OK) {
        exitStatus = EXIT_CANNOT_CREATE;
        error = "the update succeeded but could not be recorded in the history file";
    }
    if (job.json) PrintJson(console.out, ResultEvent(record, exitStatus, error));
    return exitStatus;
}

}  // namespace cli
