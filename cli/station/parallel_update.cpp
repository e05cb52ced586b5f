#include "cli/station/parallel_update.h"

#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/outputs/history_lookup.h"
#include "cli/outputs/outcome_json.h"
#include "cli/shared/elapsed.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/quoted.h"
#include "cli/shared/stop_request.h"
#include "cli/station/parallel_display.h"
#include "cli/station/worker_launch.h"
#include "host/console.h"
#include "host/files.h"
#include "host/processes.h"
#include "update/Filedata.h"

namespace cli {
namespace {

// The devices the selection allows. Their identifiers are read here only
// when the selection needs them; otherwise each worker reads its own, all at
// the same time.
std::vector<NeldDevice> DevicesToUpdate(Channel& channel, const Selection& selection)
{
    std::vector<NeldDevice> chosen;
    for (const NeldDevice& device : PresentNeldDevices(channel, !selection.identifier.empty(), selection.device))
        if (SelectionMatches(selection, device)) chosen.push_back(device);
    return chosen;
}

using Clock = std::chrono::steady_clock;

// How often the parent looks for a stop request, and for a worker that hangs, while its workers run.
constexpr auto kStopCheckInterval = std::chrono::milliseconds(100);

// The workers' reports, shared between their readers and the display.
struct Board {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<WorkerReport> reports;
    std::vector<Clock::time_point> heard;  // when each worker last said something
    std::size_t running = 0;
    std::size_t changes = 0;  // so that a look for a stop request redraws nothing
};

void ReadWorker(Board& board, std::size_t index, host::ChildProcess& worker, Clock::time_point started)
{
    for (std::string line; worker.ReadLine(line);) {
        const std::lock_guard<std::mutex> locked(board.lock);
        board.reports[index].Take(line);
        board.heard[index] = Clock::now();
        ++board.changes;
        board.changed.notify_one();
    }
    const host::ChildEnd end = worker.Wait();
    const std::lock_guard<std::mutex> locked(board.lock);
    board.reports[index].Ended(end, SecondsSince(started));
    --board.running;
    ++board.changes;
    board.changed.notify_one();
}

void PrintJsonProgress(const std::vector<WorkerReport>& reports, std::vector<int>& shown,
                       std::vector<bool>& ended, std::FILE* out)
{
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const WorkerReport& report = reports[i];
        if (report.percent > shown[i]) {
            shown[i] = report.percent;
            PrintJson(out, Json{{"event", "progress"}, {"path", report.device.path}, {"percent", report.percent}});
        }
        if (report.finished && !ended[i]) {
            ended[i] = true;
            RunOutcome told = report.outcome;
            told.fields = Json{{"event", "device"}};
            PrintJson(out, OutcomeJson(told));
        }
    }
}

struct WorkersRun {
    std::vector<WorkerReport> reports;
    bool stopped = false;  // a stop request was handed on to the workers
};

// Runs one worker per device and follows them until every one has ended. A
// stop request is handed on by closing every worker's input.
// A worker tells nothing before it has loaded its image, so once each has
// told something (or ended) the copy is no longer needed, and is not left
// behind by a parent that is killed later.
bool EveryWorkerHasItsImage(const std::vector<WorkerReport>& reports)
{
    for (const WorkerReport& report : reports)
        if (report.percent < 0 && !report.hasResult && !report.finished) return false;
    return true;
}

// A worker that ended after its record but before its result is found by
// that record, which then stands for its result, so that no device is
// recorded twice. Looked at once each, as each ends.
void TakeOwnRecords(std::vector<WorkerReport>& reports, std::vector<bool>& looked, const HistoryChoice& history,
                    std::uint64_t historyBefore, const std::string& sha256)
{
    for (std::size_t i = 0; i < reports.size(); ++i) {
        WorkerReport& report = reports[i];
        if (!report.finished || report.recorded || looked[i]) continue;
        looked[i] = true;
        if (const std::optional<UpdateRecord> own = RecordSince(history, historyBefore, report.device.path, sha256))
            report.FoundRecorded(own->code, own->result, own->seconds);
    }
}

// Ends each worker that has not ended and has said nothing for `limit` since
// `since` (or since it last said something, when that is later).
void EndSilentWorkers(Board& board, std::vector<std::unique_ptr<host::ChildProcess>>& workers, Clock::time_point since,
                      std::chrono::milliseconds limit, const std::string& why)
{
    const Clock::time_point now = Clock::now();
    for (std::size_t i = 0; i < workers.size(); ++i) {
        WorkerReport& report = board.reports[i];
        if (report.finished || !report.endedBecause.empty() || now - std::max(since, board.heard[i]) < limit) continue;
        report.EndedByParent(why);
        workers[i]->Kill();
    }
}

WorkersRun RunWorkers(const ParallelJob& job, const std::vector<NeldDevice>& devices, host::FileForChildren& copy,
                      const ImageFacts& image, std::uint64_t historyBefore, const Console& console)
{
    Board board;
    for (const NeldDevice& device : devices) {
        WorkerReport report;
        report.device = device;
        report.image = image;
        board.reports.push_back(report);
    }
    std::vector<std::unique_ptr<host::ChildProcess>> workers;
    const Clock::time_point started = Clock::now();
    for (const NeldDevice& device : devices)
        workers.push_back(
            StartWorker({job.simulate, job.update.history, job.update.imageArgument}, device, copy.Name()));
    board.heard.assign(devices.size(), started);

    std::vector<std::thread> readers;
    board.running = devices.size();
    for (std::size_t i = 0; i < devices.size(); ++i)
        readers.emplace_back(ReadWorker, std::ref(board), i, std::ref(*workers[i]), started);
    const std::string stalled = StalledReason(job.stallLimit);
    const std::string unstopped = UnstoppedReason();

    ParallelDisplay display(console.err, RedrawsInPlace(console.errIsTerminal),
                            [&console] { return host::TerminalColumns(console.err); },
                            [&console] { return host::TerminalRows(console.err); },
                            [started] { return Clock::now() - started; });
    std::vector<int> shown(devices.size(), -1);
    std::vector<bool> ended(devices.size(), false);
    std::vector<bool> looked(devices.size(), false);
    bool stopped = false;
    Clock::time_point stoppedAt;
    bool copyReleased = false;
    {
        std::unique_lock<std::mutex> locked(board.lock);
        for (;;) {
            TakeOwnRecords(board.reports, looked, job.update.history, historyBefore, image.sha256);
            if (job.update.json) PrintJsonProgress(board.reports, shown, ended, console.out);
            else display.Show(board.reports);
            if (!copyReleased && EveryWorkerHasItsImage(board.reports)) {
                copy.ChildrenHaveIt();
                copyReleased = true;
            }
            if (board.running == 0) break;
            const std::size_t shownChanges = board.changes;
            while (board.changes == shownChanges) {
                board.changed.wait_for(locked, kStopCheckInterval);
                // A hung worker would hold the run for ever, stopped or not.
                EndSilentWorkers(board, workers, started, job.stallLimit, stalled);
                if (stopped) EndSilentWorkers(board, workers, stoppedAt, STOP_GRACE, unstopped);
                if (stopped || !StopRequested()) continue;
                stopped = true;
                stoppedAt = Clock::now();
                for (auto& worker : workers) worker->CloseInput();
            }
        }
    }
    for (std::thread& reader : readers) reader.join();
    return {board.reports, stopped};
}

// The first failing device's status, in enumeration order, and why each failed.
RunOutcome Summary(const std::vector<WorkerReport>& reports)
{
    RunOutcome summary;
    summary.command = "update";
    summary.fields = Json{{"event", "summary"}, {"devices", reports.size()}};
    for (const WorkerReport& report : reports) {
        if (report.Succeeded()) continue;
        if (!summary.Failed()) summary.status = report.Exit();
        summary.reasons.push_back(DeviceName(report.device) + ": " + report.Result());
    }
    return summary;
}

// The devices whose workers could not record them, with the image as this
// process checked it where the worker could not say.
void RecordHistory(const ParallelJob& job, const ImageFacts& image, const std::vector<WorkerReport>& reports,
                   std::FILE* err)
{
    for (const WorkerReport& report : reports) {
        if (report.recorded) continue;
        RunOutcome recorded = report.outcome;
        if (!recorded.image) recorded.image = image;
        AppendHistory(job.update.history, RecordOf(recorded), err);
    }
}

}  // namespace

RunOutcome RunAll(Channel& channel, const ParallelJob& given, const Console& console)
{
    // Said here once, not by every worker.
    ParallelJob job = given;
    job.update.history.off = HistoryOff(given.update.history, console.err);
    ImageFile image;
    RunOutcome imageCheck = CheckImageBeforeDevices(job.update, console.err, &image);
    if (imageCheck.Failed()) return RefusedBeforeAnyDevice(imageCheck, job.update.json, console);
    // This process waits for its workers to end, stopped or not, and reports what they did.
    const StopRequestScope catchStops;
    if (job.wait.wait) {
        // Until one device is there; then every device present is taken,
        // however many the selection names.
        const SelectionResult first = WaitForDevice(channel, job.selection, job.wait, console.err);
        if (first.exit != EXIT_OK && first.exit != EXIT_AMBIGUOUS) return Summary({}).Fail(first.exit, first.message);
    }
    const std::vector<NeldDevice> devices = DevicesToUpdate(channel, job.selection);
    if (devices.empty()) return Summary({}).Fail(EXIT_NO_MATCH, NoMatchMessage(job.selection));
    // Every worker sends the bytes loaded here, whatever becomes of the file
    // the user named.
    host::FileForChildren copy(image.bytes.data(), image.bytes.size());
    if (copy.Name().empty())
        return Summary({}).Fail(EXIT_CANNOT_CREATE, "cannot make a private copy of " + Quoted(job.update.imageArgument) +
                                                       " for the workers" +
                                                       (copy.Problem().empty() ? "" : ": " + copy.Problem()));
    const std::uint64_t historyBefore = HistoryEnd(job.update.history);
    const WorkersRun run = RunWorkers(job, devices, copy, *imageCheck.image, historyBefore, console);
    RecordHistory(job, *imageCheck.image, run.reports, console.err);
    if (!job.update.json) PrintSummary(run.reports, console.out, host::TerminalColumns(console.out));
    RunOutcome summary = Summary(run.reports);
    if (!run.stopped) return summary;
    summary.status = EXIT_INTERRUPTED;
    summary.reasons.insert(summary.reasons.begin(), "interrupted; every worker was asked to stop between two steps");
    return summary;
}

}  // namespace cli
