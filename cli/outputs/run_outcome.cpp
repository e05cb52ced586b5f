#include "cli/outputs/run_outcome.h"

namespace cli {
namespace {

constexpr const char* kReasonSeparator = "; ";

}  // namespace

RunOutcome& RunOutcome::Fail(int exitStatus, const std::string& reason)
{
    return Fail(Problem{exitStatus, {reason}});
}

RunOutcome& RunOutcome::Fail(const Problem& problem)
{
    status = problem.status;
    Add(problem.messages);
    return *this;
}

void RunOutcome::Add(const Messages& more)
{
    for (const std::string& message : more)
        if (!message.empty()) reasons.push_back(message);
}

std::string RunOutcome::Error() const { return Joined(reasons); }

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : kReasonSeparator) + line;
    return text;
}

RunOutcome FailedRun(int exitStatus, const std::string& reason) { return FailedRun(Problem{exitStatus, {reason}}); }

RunOutcome FailedRun(const Problem& problem)
{
    RunOutcome outcome;
    return outcome.Fail(problem);
}

}  // namespace cli
