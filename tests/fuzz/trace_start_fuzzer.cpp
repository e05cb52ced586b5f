// Arbitrary starts of a file that `--trace` would replace: it is taken for
// an earlier trace exactly when a reader of the fuzzer's own says so (the
// file is empty, or its first line, ended by LF or CR LF, is one a trace
// writes), and every line a trace writes is taken for one.
#include <cstdint>
#include <string>

#include "cli/outputs/report_trace.h"
#include "fuzz_input.h"

namespace {

constexpr std::size_t kReportDigits = 2 * REPORT_SIZE;

bool LowerHex(const std::string& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// "set" or "get", a blank and the report's digits; a write that did not
// move ends in " refused", a read that did not move has no digits at all:
// "get refused".
bool ReferenceTraceLine(const std::string& line)
{
    if (line == "get refused") return true;
    const std::string direction = line.substr(0, 4);
    if (direction != "set " && direction != "get ") return false;
    if (line.size() < 4 + kReportDigits || !LowerHex(line.substr(4, kReportDigits))) return false;
    const std::string after = line.substr(4 + kReportDigits);
    return after.empty() || (direction == "set " && after == " refused");
}

bool ReferenceBeginsAsTrace(const std::string& start)
{
    if (start.empty()) return true;
    const std::size_t newline = start.find('\n');
    if (newline == std::string::npos) return false;
    std::string line = start.substr(0, newline);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return ReferenceTraceLine(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string start = bytes.substr(0, cli::TRACE_START_BYTES);
    FUZZ_CHECK(cli::BeginsAsTrace(start) == ReferenceBeginsAsTrace(start));

    // The input's first bytes as a report, traced each way it can be.
    fuzz::InputReader input(data, size);
    ChannelReport event;
    for (std::uint8_t& b : event.report) b = input.Byte();
    for (const ReportDirection direction : {ReportDirection::Set, ReportDirection::Get}) {
        for (const ReportOutcome outcome : {ReportOutcome::Moved, ReportOutcome::NoDevice, ReportOutcome::Refused}) {
            event.direction = direction;
            event.outcome = outcome;
            const std::string line = cli::TraceLine(event);
            FUZZ_CHECK(ReferenceTraceLine(line) && cli::IsTraceLine(line));
            FUZZ_CHECK(cli::BeginsAsTrace(line + "\n") && cli::BeginsAsTrace(line + "\r\n" + bytes));
        }
    }
    return 0;
}
