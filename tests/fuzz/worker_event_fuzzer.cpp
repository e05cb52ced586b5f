// Arbitrary output of an `update --all` worker, line by line, then its end:
// the parent's report of it takes every line without an exception, holds
// only what a worker can say (a percentage, statuses a process can end
// with, a finite time), and what it took reads back the same once the
// parent writes it as a worker's result.
#include <cmath>
#include <cstdint>
#include <string>

#include "cli/worker_report.h"
#include "fuzz_input.h"

namespace {

constexpr int kLargestExitStatus = 255;

void CheckHoldsWhatAWorkerCanSay(const cli::WorkerReport& report)
{
    FUZZ_CHECK(report.percent >= -1 && report.percent <= 100);
    FUZZ_CHECK(report.exit >= 0 && report.exit <= kLargestExitStatus);
    FUZZ_CHECK(report.code >= 0 && report.code <= kLargestExitStatus);
    FUZZ_CHECK(std::isfinite(report.seconds));
    FUZZ_CHECK(!report.Succeeded() || (report.hasResult && report.exit == 0));
}

cli::Json ResultDocument(const cli::WorkerReport& report)
{
    cli::Json document{{"event", "result"}, {"exit", report.exit}, {"code", report.code},
                       {"result", report.result}, {"seconds", report.seconds}};
    if (!report.device.identifier.empty()) document["id"] = report.device.identifier;
    return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    // A process's end: an exit status, 128 and a signal, or not started.
    const int status = static_cast<int>(input.Byte()) - 1;
    cli::WorkerReport report;
    for (const std::string& line : input.Fields('\n')) {
        report.Take(line);
        CheckHoldsWhatAWorkerCanSay(report);
    }
    const bool hadResult = report.hasResult;
    report.Ended(status);
    CheckHoldsWhatAWorkerCanSay(report);
    FUZZ_CHECK(report.finished);
    if (!hadResult) {
        FUZZ_CHECK(!report.Succeeded());
        return 0;
    }

    // The parent prints what it took; printed, it must read back the same.
    const std::string line = ResultDocument(report).dump(-1, ' ', false, cli::Json::error_handler_t::replace);
    cli::WorkerReport again;
    FUZZ_CHECK(again.Take(line));
    FUZZ_CHECK(again.exit == report.exit && again.code == report.code && again.seconds == report.seconds);
    FUZZ_CHECK(again.device.identifier == report.device.identifier);
    // Text that is not UTF-8 is printed with U+FFFD in its place.
    const std::string printed = cli::Json(report.result).dump(-1, ' ', false, cli::Json::error_handler_t::replace);
    FUZZ_CHECK(cli::Json(again.result).dump() == printed);
    return 0;
}
