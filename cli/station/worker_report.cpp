#include "cli/station/worker_report.h"

#include "cli/outputs/json_line.h"
#include "cli/outputs/outcome_json.h"
#include "cli/shared/exit_codes.h"
#include "host/processes.h"

namespace cli {
namespace {

constexpr const char* kMessagePrefix = "neld: ";
constexpr int kWholePercent = 100;

}  // namespace

bool WorkerReport::Take(const std::string& line) noexcept
{
    try {
        return TakeDocument(line);
    } catch (...) {
        // Only running out of memory gets here: the line is lost, the reader thread goes on.
        return false;
    }
}

bool WorkerReport::TakeDocument(const std::string& line)
{
    const std::optional<Json> document = ParseJsonLine(line);
    if (!document) {
        if (line.rfind(kMessagePrefix, 0) == 0) message = line.substr(std::string(kMessagePrefix).size());
        return false;
    }
    const std::string event = StringField(*document, "event").value_or("");
    if (event == "progress") {
        const std::optional<int> given = IntegerField(*document, "percent", 0, kWholePercent);
        if (!given) return false;
        percent = *given;
        return true;
    }
    if (!document->contains("exit")) return false;
    hasResult = true;
    recorded = event == "result";
    outcome = OutcomeFromJson(*document);
    outcome.command = "update";
    // What the parent knew of the device stays known where the worker did not say.
    NeldDevice& told = outcome.device ? *outcome.device : outcome.device.emplace(device);
    if (told.path.empty()) told.path = device.path;
    if (told.port.empty()) told.port = device.port;
    if (told.identifier.empty()) told.identifier = device.identifier;
    device = told;
    return true;
}

void WorkerReport::Ended(const host::ChildEnd& end, double seconds)
{
    finished = true;
    if (hasResult) return;
    // It could not start, crashed, hung or was killed before it could say how its update went.
    outcome.command = "update";
    outcome.device = device;
    outcome.image = image;
    outcome.seconds = seconds;
    int status = EXIT_WORKER_LOST;
    std::string why;
    if (!end.started) {
        status = EXIT_WORKER_NOT_STARTED;
        why = "the worker could not be started";
        if (!end.notStarted.empty()) why += ": " + end.notStarted;
    } else if (!endedBecause.empty()) {
        why = "the worker was ended: " + endedBecause;
    } else if (end.signal != 0) {
        status = end.Status();
        why = "the worker was ended by signal " + std::to_string(end.signal) + " (" + host::SignalName(end.signal) +
              ") before it told its result";
    } else {
        why = "the worker ended without a result (" + host::ExitCodeText(end.code) + ")";
    }
    if (!message.empty()) why += ": " + message;
    outcome.Fail(status, why);
    outcome.code = status;
    outcome.result = why;
}

void WorkerReport::FoundRecorded(int code, const std::string& result, double seconds)
{
    recorded = true;
    outcome.code = code;
    outcome.result = result;
    outcome.seconds = seconds;
    if (code != 0) return;
    // The update went through; only telling it was cut short.
    outcome.status = EXIT_OK;
    outcome.reasons.clear();
    outcome.notes.push_back("the worker ended before it told its result; its own record is kept");
}

bool WorkerReport::UpdatedNotRecorded() const
{
    return hasResult && outcome.code == 0 && outcome.status == EXIT_CANNOT_CREATE;
}

std::string WorkerReport::Result() const
{
    if (outcome.Failed() && !outcome.reasons.empty()) return outcome.Error();
    return outcome.result;
}

}  // namespace cli
