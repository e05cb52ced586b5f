#include "cli/worker_report.h"

#include "cli/exit_codes.h"
#include "platform/child_process.h"

namespace cli {

bool WorkerReport::Take(const std::string& line)
{
    const Json document = Json::parse(line, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return false;
    const std::string event = document.value("event", "");
    if (event == "progress") {
        percent = document.value("percent", percent);
        return true;
    }
    if (event != "result" && !document.contains("error")) return false;
    hasResult = true;
    recorded = event == "result";
    exit = document.value("exit", 1);
    code = document.value("code", exit);
    result = document.contains("error") && document["error"].is_string() ? document["error"].get<std::string>()
                                                                           : document.value("result", "");
    seconds = document.value("seconds", 0.0);
    if (device.identifier.empty() && document.contains("id") && document["id"].is_string())
        device.identifier = document["id"].get<std::string>();
    return true;
}

void WorkerReport::Ended(int status)
{
    finished = true;
    if (hasResult) return;
    // It crashed, or was killed, before it could say how its update went.
    exit = status > 0 ? status : EXIT_FAILED;
    code = exit;
    result = status == platform::CHILD_NOT_STARTED
                 ? std::string("the worker could not be started")
                 : "the worker ended without a result (exit status " + std::to_string(status) + ")";
}

}  // namespace cli
