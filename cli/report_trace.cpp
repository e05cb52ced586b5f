#include "cli/report_trace.h"

namespace cli {

void ReportTrace::OnReport(const ChannelReport& event)
{
    const bool set = event.direction == ReportDirection::Set;
    std::fputs(set ? "set" : "get", out_);
    // A refused read brought no bytes back.
    if (set || event.outcome == ReportOutcome::Moved) {
        std::fputc(' ', out_);
        for (const std::uint8_t byte : event.report) std::fprintf(out_, "%02x", byte);
    }
    if (event.outcome != ReportOutcome::Moved) std::fputs(" refused", out_);
    std::fputc('\n', out_);
}

}  // namespace cli
