#include "cli/outputs/run_outcome.h"

#include <sstream>

namespace cli {
namespace {

constexpr const char* kPrefix = "neld: ";
constexpr const char* kReasonSeparator = "; ";

}  // namespace

RunOutcome& RunOutcome::Fail(int exitStatus, const std::string& reason)
{
    status = exitStatus;
    AddReasonLines(reason);
    return *this;
}

void RunOutcome::AddReasonLines(const std::string& text)
{
    const std::vector<std::string> lines = ReasonLines(text);
    reasons.insert(reasons.end(), lines.begin(), lines.end());
}

std::vector<std::string> ReasonLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(kPrefix, 0) == 0) line.erase(0, std::string(kPrefix).size());
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::string RunOutcome::Error() const { return Joined(reasons); }

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : kReasonSeparator) + line;
    return text;
}

RunOutcome FailedRun(int exitStatus, const std::string& reason)
{
    RunOutcome outcome;
    return outcome.Fail(exitStatus, reason);
}

}  // namespace cli
