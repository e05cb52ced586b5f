// Arbitrary output of an `update --all` worker, line by line, then its end:
// the parent's report of it takes every line without an exception, holds
// only what a worker can say (a percentage, statuses a process can end
// with, a finite time), and what it took reads back the same once written
// as the worker writes its outcome.
#include <cmath>
#include <cstdint>
#include <string>

#include "cli/outputs/outcome_json.h"
#include "cli/station/worker_report.h"
#include "fuzz_input.h"

namespace {

constexpr int kLargestExitStatus = 255;

void CheckHoldsWhatAWorkerCanSay(const cli::WorkerReport& report)
{
    FUZZ_CHECK(report.percent >= -1 && report.percent <= 100);
    FUZZ_CHECK(report.Exit() >= 0 && report.Exit() <= kLargestExitStatus);
    if (report.outcome.code) FUZZ_CHECK(*report.outcome.code >= 0 && *report.outcome.code <= kLargestExitStatus);
    FUZZ_CHECK(std::isfinite(report.outcome.seconds));
    FUZZ_CHECK(!report.Succeeded() || (report.hasResult && report.Exit() == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    // A process's end: an exit status, 128 and a signal, or not started.
    const int status = static_cast<int>(input.Byte()) - 1;
    host::ChildEnd end;
    end.started = status != host::CHILD_NOT_STARTED;
    if (status > 128) end.signal = status - 128;
    else if (status >= 0) end.code = static_cast<std::uint32_t>(status);
    cli::WorkerReport report;
    for (const std::string& line : input.Fields('\n')) {
        report.Take(line);
        CheckHoldsWhatAWorkerCanSay(report);
    }
    const bool hadResult = report.hasResult;
    report.Ended(end, 0.0);
    CheckHoldsWhatAWorkerCanSay(report);
    FUZZ_CHECK(report.finished);
    if (!hadResult) {
        FUZZ_CHECK(!report.Succeeded());
        return 0;
    }

    // Written as a worker writes its outcome, it must read back the same.
    const std::string line = cli::OutcomeJson(report.outcome).dump(-1, ' ', false, cli::Json::error_handler_t::replace);
    cli::WorkerReport again;
    again.device = report.device;
    FUZZ_CHECK(again.Take(line));
    FUZZ_CHECK(again.Exit() == report.Exit() && again.Succeeded() == report.Succeeded());
    FUZZ_CHECK(again.outcome.code == report.outcome.code);
    FUZZ_CHECK(again.device.identifier == report.device.identifier);
    return 0;
}
