#include "cli/station/worker_report.h"

#include "cli/exit_codes.h"
#include "cli/outputs/json_line.h"
#include "cli/outputs/outcome_json.h"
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

void WorkerReport::Ended(int status)
{
    finished = true;
    if (hasResult) return;
    // It crashed, or was killed, before it could say how its update went.
    outcome.command = "update";
    outcome.device = device;
    std::string why = status == host::CHILD_NOT_STARTED
                          ? std::string("the worker could not be started")
                          : "the worker ended without a result (exit status " + std::to_string(status) + ")";
    if (!message.empty()) why += ": " + message;
    outcome.Fail(status > 0 ? status : EXIT_FAILED, why);
}

std::string WorkerReport::Result() const
{
    if (outcome.Failed() && !outcome.reasons.empty()) return outcome.Error();
    return outcome.result;
}

}  // namespace cli
