#include "cli/run/update_command.h"

#include <chrono>
#include <functional>

#include "cli/outputs/failure_reason.h"
#include "cli/outputs/image_report.h"
#include "cli/outputs/outcome_json.h"
#include "cli/outputs/progress_display.h"
#include "cli/run/image_file.h"
#include "cli/run/worker_guard.h"
#include "cli/shared/elapsed.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/quoted.h"
#include "cli/shared/stop_request.h"
#include "host/console.h"
#include "host/timing.h"
#include "platform/device_port.h"
#include "update/Filedata.h"
#include "update/image_shape.h"
#include "update/update_sequencer.h"

namespace cli {

const char* DescribeUpdateResult(unsigned code)
{
    switch (code) {
    case 0: return "update succeeded";
    case ERR_START: return "the device did not confirm the start command (no device found?)";
    case ERR_HEADER: return "the device did not confirm the header";
    case ERR_BLOCK: return "the device did not confirm a data block";
    case ERR_GROUP_END: return "the device did not confirm a group end";
    case ERR_IMAGE: return "the image is not well-formed; nothing was sent";
    default: return "unknown result";
    }
}

namespace {

using Clock = std::chrono::steady_clock;

// Steps of a successful update of an image of `length` bytes: start, header, blocks and group ends.
unsigned StepsOf(std::uint32_t length)
{
    const ImageShape shape = ShapeOf(length);
    return shape.WellFormed() ? 2 + shape.records + shape.groups : 0;
}

// The sequencer with the progress shown as the mode wants it: JSON events, or the bar.
std::uint8_t RunWithProgress(Channel& channel, const UpdateImage& image, bool json, const Console& console,
                             Clock::time_point started)
{
    const StopRequestScope catchStops;
    const auto stop = [] { return StopRequested(); };
    // A run that reached no device (refused, or none there) has no progress to show.
    const auto reached = [&channel] { return !channel.PinnedPath().empty(); };
    if (json) {
        return RunUpdate(
            image, channel, [] {},
            [out = console.out, shown = -1, reached](int percent) mutable {
                if (percent == shown || !reached()) return;
                shown = percent;
                PrintJson(out, Json{{"event", "progress"}, {"percent", percent}});
            },
            stop);
    }
    ProgressDisplay progress(
        console.err, console.errIsTerminal, [&console] { return host::TerminalColumns(console.err); },
        [started] { return SecondsSince(started); });
    const std::uint8_t code = RunUpdate(
        image, channel, [] {},
        [&progress, reached](int percent) {
            if (reached()) progress.Show(percent);
        },
        stop);
    progress.Finish();
    return code;
}

std::string Interrupted(unsigned confirmed, unsigned totalSteps)
{
    if (confirmed == 0) return "interrupted before the first step; nothing was sent";
    return "interrupted after step " + std::to_string(confirmed) + " of " + std::to_string(totalSteps) +
           "; the device holds a partial image, run the update again";
}

// Told of the whole file: a load of a long one holds only its first bytes.
std::string MalformedReason(const std::string& imageName, std::uint64_t fileSize)
{
    return imageName + ": " + ImageFaultReason(ShapeOf(fileSize));
}

// The status and the reasons of an update that ran to `code`.
void Conclude(RunOutcome& outcome, std::uint8_t code, std::uint64_t fileSize, const FailureReasons& reasons)
{
    outcome.code = code;
    const unsigned sent = reasons.StepsSent();
    // A stop is taken between two steps, so then, as on success, every step
    // sent was confirmed; a failure is the last step sent.
    const bool everyStepConfirmed = code == 0 || code == ERR_STOPPED;
    outcome.stepsConfirmed = everyStepConfirmed || sent == 0 ? sent : sent - 1;
    if (code == 0) {
        outcome.result = DescribeUpdateResult(code);
        return;
    }
    if (code == ERR_STOPPED) {
        outcome.result = "interrupted";
        outcome.Fail(EXIT_INTERRUPTED, Interrupted(sent, outcome.totalSteps));
        return;
    }
    outcome.result = DescribeUpdateResult(code);
    // A reservation refuses the first report.
    outcome.status = code == ERR_START ? ReservationStatus(code, reasons) : code;
    if (code == ERR_IMAGE) outcome.reasons.push_back(MalformedReason(outcome.image->name, fileSize));
    outcome.Add(reasons.Explain(outcome.totalSteps));
    // Nothing was sent: the refusal is the result, not a start the device did not confirm.
    if (code == ERR_START && reasons.RunRefused() && !outcome.reasons.empty()) outcome.result = outcome.reasons.front();
}

// An --all worker sends a private copy, and names the user's file.
std::string RecordedName(const UpdateJob& job) { return job.imageName.empty() ? job.imageArgument : job.imageName; }
}  // namespace

RunOutcome CheckImageBeforeDevices(const UpdateJob& job, std::FILE* err, ImageFile* loaded)
{
    RunOutcome outcome;
    outcome.command = "update";
    ImageFile file;
    if (const std::string problem = LoadImageFile(job.imageArgument, file); !problem.empty())
        return outcome.Fail(EXIT_NO_INPUT, problem);
    const std::uint64_t fileSize = file.size;
    outcome.image = ImageFacts{RecordedName(job), fileSize, file.sha256};
    const bool wellFormed = ShapeOf(file.bytes.size()).WellFormed();
    if (loaded != nullptr) *loaded = std::move(file);
    if (wellFormed) return outcome;
    outcome.fields = Json{{"event", "result"}};
    outcome.code = ERR_IMAGE;
    outcome.result = DescribeUpdateResult(ERR_IMAGE);
    outcome.Fail(ERR_IMAGE, MalformedReason(job.imageArgument, fileSize));
    AppendHistory(job.history, RecordOf(outcome), err);
    return outcome;
}

RunOutcome RefusedBeforeAnyDevice(const RunOutcome& imageCheck, bool json, const Console& console)
{
    if (!json) return imageCheck;
    if (imageCheck.code) RenderOutcome(imageCheck, json, console);
    RunOutcome summary;
    summary.command = "update";
    summary.fields = Json{{"event", "summary"}, {"devices", 0}};
    summary.status = imageCheck.status;
    summary.reasons = imageCheck.reasons;
    return summary;
}

UpdateRecord RecordOf(const RunOutcome& outcome)
{
    UpdateRecord record;
    if (outcome.device) {
        record.port = outcome.device->port;
        record.path = outcome.device->path;
        record.identifier = outcome.device->identifier;
    }
    if (outcome.image) {
        record.imageName = outcome.image->name;
        record.imageSize = outcome.image->size;
        record.imageSha256 = outcome.image->sha256;
    }
    record.code = outcome.code.value_or(outcome.status);
    record.result = !outcome.result.empty() ? outcome.result : outcome.Error();
    record.seconds = outcome.seconds;
    record.attempt = outcome.attempt;
    return record;
}

RunOutcome UpdateOnce(Channel& channel, const UpdateJob& job, const Console& console)
{
    // The steps end at a stop request and the rest of the run records it: the
    // scope keeps a request (on Windows, a closing console too) from ending the
    // process before then.
    const StopRequestScope untilRecorded;
    RunOutcome outcome;
    outcome.command = "update";
    outcome.fields = Json{{"event", "result"}};
    outcome.attempt = job.attempt;
    const host::TightTimerSlackScope tightSleeps;
    // An update's reasons are its own, not an earlier device's.
    FailureReasons reasons;
    const ScopedChannelObserver observing(reasons, channel);
    ImageFile file;
    if (const std::string problem = LoadImageFile(job.imageArgument, file); !problem.empty())
        return outcome.Fail(EXIT_NO_INPUT, problem);
    const std::uint64_t fileSize = file.size;
    outcome.image = ImageFacts{RecordedName(job), fileSize, file.sha256};
    outcome.totalSteps = StepsOf(file.Image().length);

    const Clock::time_point start = Clock::now();
    if (job.guard != nullptr) {
        RunOutcome expected = outcome;
        NeldDevice& device = expected.device.emplace(job.device);
        if (device.path.empty()) device.path = job.target;
        job.guard->Expect(RecordOf(expected), start);
    }
    const std::uint8_t code = HeldTo(channel, job.target, [&] { return RunWithProgress(channel, file.Image(), job.json, console, start); });
    outcome.seconds = SecondsSince(start);
    NeldDevice& device = outcome.device.emplace(job.device);
    if (const std::string reached = reasons.DevicePath(); !reached.empty()) device.path = reached;
    if (device.port.empty() && !device.path.empty()) device.port = platform::PortOfDevicePath(device.path);
    Conclude(outcome, code, fileSize, reasons);

    // Why the record is missing is part of the result, in JSON too.
    if (job.guard != nullptr) job.guard->Recording();
    const std::string unrecorded = HistoryWriteProblem(job.history, RecordOf(outcome), console.err);
    if (unrecorded.empty()) return outcome;
    if (outcome.Failed()) outcome.Add({unrecorded});
    else outcome.Fail(Problem{EXIT_CANNOT_CREATE, {unrecorded, "the update succeeded but could not be recorded in the history file " +
                                                                   Quoted(job.history.File().u8string())}});
    return outcome;
}

}  // namespace cli
