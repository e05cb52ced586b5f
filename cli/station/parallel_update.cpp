#include "cli/station/parallel_update.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/exit_codes.h"
#include "cli/outputs/outcome_json.h"
#include "cli/station/parallel_display.h"
#include "cli/commands/stop_request.h"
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

// How often the parent looks for a stop request while its workers run.
constexpr auto kStopCheckInterval = std::chrono::milliseconds(100);

// A worker records its own device where the parent would, so that the record
// is made even when the parent is gone.
std::vector<std::string> HistoryArguments(const HistoryChoice& history)
{
    if (history.off) return {"--no-history"};
    if (!history.file.empty()) return {"--history=" + history.file};
    return {};
}

std::vector<std::string> WorkerArguments(const ParallelJob& job, const NeldDevice& device, const std::string& image)
{
    std::vector<std::string> arguments;
    if (job.simulate) arguments.push_back("--simulate");
    arguments.push_back("--json");
    const std::vector<std::string> history = HistoryArguments(job.update.history);
    arguments.insert(arguments.end(), history.begin(), history.end());
    // The worker sends a private copy, and records it by the user's name.
    arguments.insert(arguments.end(),
                     {"--device", device.path, "update", "--worker", "--image-name=" + job.update.imageArgument});
    if (device.identifier.empty()) arguments.push_back("--identify-first");
    // An image whose name begins with '-' is still the image.
    arguments.insert(arguments.end(), {"--", image});
    return arguments;
}

// The workers' reports, shared between their readers and the display.
struct Board {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<WorkerReport> reports;
    std::size_t running = 0;
    std::size_t changes = 0;  // so that a look for a stop request redraws nothing
};

void ReadWorker(Board& board, std::size_t index, host::ChildProcess& worker)
{
    for (std::string line; worker.ReadLine(line);) {
        const std::lock_guard<std::mutex> locked(board.lock);
        board.reports[index].Take(line);
        ++board.changes;
        board.changed.notify_one();
    }
    const int status = worker.Wait();
    const std::lock_guard<std::mutex> locked(board.lock);
    board.reports[index].Ended(status);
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

WorkersRun RunWorkers(const ParallelJob& job, const std::vector<NeldDevice>& devices, host::FileForChildren& copy,
                      const Console& console)
{
    const std::string& image = copy.Name();
    Board board;
    for (const NeldDevice& device : devices) {
        WorkerReport report;
        report.device = device;
        board.reports.push_back(report);
    }
    const std::filesystem::path program = host::OwnExecutable();
    std::vector<std::unique_ptr<host::ChildProcess>> workers;
    for (const NeldDevice& device : devices)
        workers.push_back(std::make_unique<host::ChildProcess>(program, WorkerArguments(job, device, image)));

    std::vector<std::thread> readers;
    board.running = devices.size();
    for (std::size_t i = 0; i < devices.size(); ++i)
        readers.emplace_back(ReadWorker, std::ref(board), i, std::ref(*workers[i]));

    ParallelDisplay display(console.err, RedrawsInPlace(console.errIsTerminal),
                            [&console] { return host::TerminalColumns(console.err); });
    std::vector<int> shown(devices.size(), -1);
    std::vector<bool> ended(devices.size(), false);
    bool stopped = false;
    bool copyReleased = false;
    {
        std::unique_lock<std::mutex> locked(board.lock);
        for (;;) {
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
                if (stopped || !StopRequested()) continue;
                stopped = true;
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
    RunOutcome imageCheck = CheckImageBeforeDevices(job.update, console.err);
    if (imageCheck.Failed()) return RefusedBeforeAnyDevice(imageCheck, job.update.json, console);
    // This process waits for its workers to end, stopped or not, and reports what they did.
    const StopRequestScope catchStops;
    if (job.wait.wait) {
        // Until one device is there; then every device present is taken,
        // however many the selection names.
        const SelectionResult first = WaitForDevice(channel, job.selection, job.wait, console.err);
        if (first.exit != EXIT_OK && first.exit != EXIT_AMBIGUOUS) return imageCheck.Fail(first.exit, first.message);
    }
    const std::vector<NeldDevice> devices = DevicesToUpdate(channel, job.selection);
    if (devices.empty()) return imageCheck.Fail(EXIT_NO_MATCH, NoMatchMessage(job.selection));
    // Every worker sends the bytes loaded here, whatever becomes of the file
    // the user named.
    host::FileForChildren copy(imageBuffer, imageLength);
    if (copy.Name().empty())
        return imageCheck.Fail(EXIT_CANNOT_CREATE, "cannot make a private copy of " + job.update.imageArgument + " for the workers");
    const WorkersRun run = RunWorkers(job, devices, copy, console);
    RecordHistory(job, *imageCheck.image, run.reports, console.err);
    if (!job.update.json) PrintSummary(run.reports, console.out, host::TerminalColumns(console.out));
    RunOutcome summary = Summary(run.reports);
    if (!run.stopped) return summary;
    summary.status = EXIT_INTERRUPTED;
    summary.reasons.insert(summary.reasons.begin(), "interrupted; every worker was asked to stop between two steps");
    return summary;
}

}  // namespace cli
