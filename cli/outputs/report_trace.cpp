#include "cli/outputs/report_trace.h"

#include "cli/shared/exit_codes.h"
#include "cli/shared/quoted.h"
#include "host/files.h"
#include "platform/files/file_path.h"

namespace cli {
namespace {
constexpr const char* kHexDigits = "0123456789abcdef";
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0x0F;
constexpr const char* kRefusedMark = " refused";
constexpr const char* kHeldByAnother = "another process is writing it; give each run a trace of its own";

bool IsHexReport(const std::string& text)
{
    return text.size() == 2 * REPORT_SIZE && text.find_first_not_of(kHexDigits) == std::string::npos;
}
}  // namespace

std::string TraceLine(const ChannelReport& event)
{
    const bool set = event.direction == ReportDirection::Set;
    std::string line = set ? "set" : "get";
    // A refused read brought no bytes back.
    if (set || event.outcome == ReportOutcome::Moved) {
        line += ' ';
        for (const std::uint8_t byte : event.report) {
            line += kHexDigits[byte >> kNibbleBits];
            line += kHexDigits[byte & kNibbleMask];
        }
    }
    if (event.outcome != ReportOutcome::Moved) line += kRefusedMark;
    return line;
}

bool IsTraceLine(const std::string& line)
{
    const std::string direction = line.substr(0, 3);
    if (direction != "set" && direction != "get") return false;
    std::string rest = line.substr(3);
    const std::string refused = kRefusedMark;
    const bool wasRefused =
        rest.size() >= refused.size() && rest.compare(rest.size() - refused.size(), refused.size(), refused) == 0;
    if (wasRefused) rest.erase(rest.size() - refused.size());
    // A refused read brought no bytes back; every other line has them.
    if (direction == "get" && wasRefused) return rest.empty();
    return !rest.empty() && rest.front() == ' ' && IsHexReport(rest.substr(1));
}

bool BeginsAsTrace(const std::string& start)
{
    if (start.empty()) return true;
    std::size_t end = start.find('\n');
    if (end == std::string::npos) return false;
    if (end > 0 && start[end - 1] == '\r') --end;
    return IsTraceLine(start.substr(0, end));
}

bool ReportTrace::Prepare()
{
    const std::filesystem::path name = platform::PathFromArgument(fileName_);
    host::ClearSystemError();
    host::WrittenFile held = host::OpenExistingForWriting(name);
    if (held.heldByAnother) Fail(EXIT_CANNOT_CREATE, "cannot create the trace file " + Quoted(fileName_), kHeldByAnother);
    else if (held.stream) file_ = std::move(held.stream);
    else if (!held.missing) Fail(EXIT_CANNOT_CREATE, "cannot create the trace file " + Quoted(fileName_));
    else if (host::ClearSystemError(); !host::MayCreateFile(name)) Fail(EXIT_CANNOT_CREATE, "cannot create the trace file " + Quoted(fileName_));
    return failure_.status == 0;
}

void ReportTrace::OnReport(const ChannelReport& event)
{
    if (failure_.status != 0) return;
    if (!emptied_) {
        // No device was reached yet: nothing was exchanged, and the file stays as it was.
        if (event.outcome == ReportOutcome::NoDevice) return;
        host::ClearSystemError();
        if (file_ && !host::EmptyHeldFile(file_.get())) return Fail(EXIT_CANNOT_CREATE, "cannot create the trace file " + Quoted(fileName_));
        if (!file_) {
            host::WrittenFile created = host::CreateFileForWriting(platform::PathFromArgument(fileName_));
            if (created.heldByAnother) return Fail(EXIT_CANNOT_CREATE, "cannot create the trace file " + Quoted(fileName_), kHeldByAnother);
            if (!created.stream) return Fail(EXIT_CANNOT_CREATE, "cannot create the trace file " + Quoted(fileName_));
            file_ = std::move(created.stream);
        }
        emptied_ = true;
    }
    const std::string line = TraceLine(event) + '\n';
    host::ClearSystemError();
    if (std::fputs(line.c_str(), file_.get()) == EOF || std::fflush(file_.get()) != 0)
        Fail(EXIT_IO_ERROR, "the trace " + Quoted(fileName_) + " could not be written");
}

void ReportTrace::Fail(int status, std::string message, std::string reason)
{
    if (reason.empty()) reason = host::SystemErrorText();
    if (!reason.empty()) message += ": " + reason;
    failure_ = Problem{status, {message}};
}

}  // namespace cli
