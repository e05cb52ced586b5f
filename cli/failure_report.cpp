/*
 * Sends one failure message to a single place, stdout as JSON or stderr as text, and returns the
 * status so a caller can end with this call.
 */
#include "cli/failure_report.h"

#include "cli/json_output.h"

namespace cli {

int ReportFailure(const std::string& message, int exitStatus, bool json, const Console& console)
{
    if (json) PrintJson(console.out, JsonError(message, exitStatus));
    else std::fprintf(console.err, "neld: %s\n", message.c_str());
    return exitStatus;
}

}  // namespace cli
