#include "cli/report_trace.h"

#include "cli/exit_codes.h"
#include "host/files.h"

namespace cli {
namespace {
constexpr const char* kHexDigits = "0123456789abcdef";
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0x0F;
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
    if (event.outcome != ReportOutcome::Moved) line += " refused";
    return line;
}

void ReportTrace::OnReport(const ChannelReport& event)
{
    if (failureStatus_ != 0) return;
    if (!file_) {
        // No device was reached yet: nothing was exchanged, and the file stays as it was.
        if (event.outcome == ReportOutcome::NoDevice) return;
        host::ClearSystemError();
        file_ = host::CreateFileForWriting(platform::FileNameFromArgument(fileName_));
        if (!file_) return Fail(EXIT_CANNOT_CREATE, "cannot create the trace file");
    }
    const std::string line = TraceLine(event) + '\n';
    host::ClearSystemError();
    if (std::fputs(line.c_str(), file_.get()) == EOF || std::fflush(file_.get()) != 0)
        Fail(EXIT_IO_ERROR, "cannot write the trace file");
}

void ReportTrace::Fail(int status, const char* what)
{
    failureStatus_ = status;
    problem_ = std::string("neld: ") + what + " " + fileName_;
    if (const std::string reason = host::SystemErrorText(); !reason.empty()) problem_ += ": " + reason;
    problem_ += '\n';
}

}  // namespace cli
