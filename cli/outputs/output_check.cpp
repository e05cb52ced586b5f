#include "cli/outputs/output_check.h"

#include <string>

#include "cli/outputs/json_output.h"
#include "cli/outputs/printed.h"
#include "cli/outputs/write_failure.h"
#include "cli/shared/exit_codes.h"

namespace cli {
namespace {

// Empty when the stream took everything; else why not, as far as known.
std::string FlushProblem(std::FILE* stream, const char* name)
{
    const std::optional<std::string> failure = WriteFailure(stream);
    if (!failure) return {};
    return std::string("the ") + name + " could not be written" + (failure->empty() ? "" : ": ") + *failure;
}

}  // namespace

bool OutputFailed(const Console& console) { return std::ferror(console.out) || std::ferror(console.err); }

int CheckedExit(const Console& console, int status, bool json)
{
    const std::string outProblem = FlushProblem(console.out, "output");
    const std::string errProblem = FlushProblem(console.err, "error output");
    if (outProblem.empty() && errProblem.empty()) return status;
    const int exitStatus = status == EXIT_OK ? EXIT_IO_ERROR : status;
    if (!outProblem.empty() && errProblem.empty()) {
        Print(console.err, "neld: %s\n", outProblem.c_str());
        std::fflush(console.err);
    } else if (outProblem.empty()) {
        if (json) PrintJson(console.out, JsonError(errProblem, exitStatus));
        else Print(console.out, "neld: %s\n", errProblem.c_str());
        std::fflush(console.out);
    }
    return exitStatus;
}

}  // namespace cli
