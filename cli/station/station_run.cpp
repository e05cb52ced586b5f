#include "cli/station/station_run.h"

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/devices/device_tracker.h"
#include "cli/outputs/history_lookup.h"
#include "cli/outputs/json_output.h"
#include "cli/outputs/outcome_json.h"
#include "cli/outputs/printed.h"
#include "cli/outputs/write_failure.h"
#include "cli/shared/elapsed.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/quoted.h"
#include "cli/shared/stop_request.h"
#include "cli/station/parallel_display.h"
#include "cli/station/station_state.h"
#include "cli/station/station_view.h"
#include "cli/station/worker_launch.h"
#include "cli/station/worker_report.h"
#include "host/console.h"
#include "host/files.h"
#include "host/processes.h"

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

// How long the loop sleeps at most when nothing happens: the stall and stop
// checks run at least this often.
constexpr auto kLoopWait = std::chrono::milliseconds(50);

// One attempt at one plug, in a worker process.
struct Worker {
    std::string port;
    NeldDevice device;
    unsigned attempt = 0;
    std::uint64_t historyBefore = 0;
    Clock::time_point started;
    Clock::time_point heard;  // when it last said something
    std::unique_ptr<host::ChildProcess> child;
    std::thread reader;
    WorkerReport report;
    bool ended = false;  // its output ended and it was waited for
    host::ChildEnd end;
    bool stopHandedOn = false;
    Clock::time_point stopAt;
    bool stalled = false;
};

// A device in a port.
struct Plug {
    NeldDevice device;
    unsigned attempts = 0;
    bool finished = false;  // its last attempt's result is in
};

std::string PortOf(const NeldDevice& device) { return device.port.empty() ? device.path : device.port; }

Json DeviceFields(const char* event, const std::string& port, const NeldDevice& device)
{
    Json body{{"event", event}, {"port", port}, {"path", device.path}};
    if (!device.identifier.empty()) body["id"] = device.identifier;
    return body;
}

class Station {
public:
    Station(Channel& channel, const StationSetup& setup, const Console& console, const ImageFacts& image,
            const std::string& copy)
        : channel_(channel),
          setup_(setup),
          console_(console),
          image_(image),
          copy_(copy),
          watching_(setup.simulatedWatch),
          screen_(console.out, [&console] { return std::pair<int, int>(host::TerminalColumns(console.out), host::TerminalRows(console.out)); }),
          onTerminal_(!setup.update.json && RedrawsInPlace(host::IsTerminal(console.out))),
          state_(image, Settings(), [this](const StationEvent& event) { Tell(event); })
    {
    }

    RunOutcome Run(const StationListener& listener);

private:
    Json Settings() const;
    void Tell(const StationEvent& event);
    bool OutputFailed() const;
    void Look();
    void Plugged(NeldDevice device);
    void Unplugged(const NeldDevice& device);
    void StartWaiting();
    void Start(const std::string& port, Plug& plug);
    void Read(Worker& worker);
    void FinishEnded();
    void Finish(Worker& worker);
    void CheckWorkers();
    void HandleStops();
    bool Running(const std::string& port) const;

    Channel& channel_;
    const StationSetup& setup_;
    const Console& console_;
    ImageFacts image_;
    std::string copy_;
    DeviceTracker tracker_{channel_};
    Watching watching_;
    StationScreen screen_;
    bool onTerminal_;
    std::atomic<bool> linesFailed_{false};
    StationState state_;

    std::mutex workersLock_;  // taken before the state's, never after
    std::list<std::unique_ptr<Worker>> workers_;
    std::map<std::string, Plug> plugs_;
    std::atomic<bool> lookDue_{true};
    std::optional<StopMode> stopping_;
    unsigned results_ = 0;
    int latestFailure_ = EXIT_OK;
};

Json Station::Settings() const
{
    const HistoryChoice& history = setup_.update.history;
    return Json{{"port", OrNull(setup_.selection.port)},
                {"id", OrNull(setup_.selection.identifier)},
                {"stall", std::chrono::duration<double>(setup_.stallLimit).count()},
                {"retries", setup_.retries},
                {"count", setup_.count == 0 ? Json(nullptr) : Json(setup_.count)},
                {"history", history.off ? Json(false) : Json(history.File().u8string())},
                {"watch", watching_.Kind()}};
}

// On the state's writer, in the order of the events.
void Station::Tell(const StationEvent& event)
{
    if (setup_.update.json) {
        PrintJson(console_.out, *event.body);
    } else {
        if (onTerminal_) return;  // the screen shows the state
        const std::string line = PlainEventLine(*event.body);
        if (line.empty()) return;
        WriteNotingFailure(console_.out, line + '\n');
    }
    if (std::ferror(console_.out)) linesFailed_ = true;
}

// The writer tells of the lines' stream: asking the stream itself would wait
// for the writer's write, which may be blocked.
bool Station::OutputFailed() const
{
    const bool out = onTerminal_ ? std::ferror(console_.out) != 0 : linesFailed_.load();
    return out || std::ferror(console_.err) != 0;
}

bool Station::Running(const std::string& port) const
{
    for (const auto& worker : workers_)
        if (worker->port == port) return true;
    return false;
}

void Station::Look()
{
    for (const DeviceChange& change : tracker_.Look()) {
        if (change.plugged) Plugged(change.device);
        else Unplugged(change.device);
    }
}

void Station::Plugged(NeldDevice device)
{
    if (!setup_.selection.identifier.empty()) ReadIdentifierOf(channel_, device);
    if (!SelectionMatches(setup_.selection, device)) return;
    const std::string port = PortOf(device);
    plugs_[port] = Plug{device};
    state_.Change([&](StationData& data) -> std::vector<Json> {
        PortState& state = data.Port(port);
        state.present = true;
        state.path = device.path;
        state.id = device.identifier;
        if (state.state != "updating") {
            state.state = "idle";
            state.percent = -1;
        }
        return {DeviceFields("plug", port, device)};
    });
}

void Station::Unplugged(const NeldDevice& device)
{
    const std::string port = PortOf(device);
    const auto plug = plugs_.find(port);
    if (plug == plugs_.end() || plug->second.device.path != device.path) return;
    const NeldDevice known = plug->second.device;
    plugs_.erase(plug);
    state_.Change([&](StationData& data) -> std::vector<Json> {
        data.Port(port).present = false;
        return {DeviceFields("unplug", port, known)};
    });
}

void Station::StartWaiting()
{
    if (stopping_) return;
    const StationData data = state_.Snapshot();
    for (auto& [port, plug] : plugs_) {
        if (plug.finished || Running(port)) continue;
        const PortState* state = data.Find(port);
        if (state != nullptr && state->paused) continue;
        if (setup_.count != 0 && results_ + workers_.size() >= setup_.count) return;
        Start(port, plug);
    }
}

void Station::Start(const std::string& port, Plug& plug)
{
    auto worker = std::make_unique<Worker>();
    worker->port = port;
    worker->device = plug.device;
    worker->attempt = ++plug.attempts;
    worker->historyBefore = HistoryEnd(setup_.update.history);
    worker->report.device = plug.device;
    worker->report.image = image_;
    worker->started = worker->heard = Clock::now();
    const WorkerSettings settings{setup_.simulate, setup_.update.history, setup_.update.imageArgument, worker->attempt};
    state_.Change([&](StationData& data) -> std::vector<Json> {
        PortState& state = data.Port(port);
        state.state = "updating";
        state.percent = 0;
        state.attempt = worker->attempt;
        state.result.clear();
        state.reason.clear();
        state.code.reset();
        return {};
    });
    worker->child = StartWorker(settings, plug.device, copy_);
    Worker& started = *worker;
    {
        const std::lock_guard<std::mutex> locked(workersLock_);
        workers_.push_back(std::move(worker));
    }
    started.reader = std::thread(&Station::Read, this, std::ref(started));
}

void Station::Read(Worker& worker)
{
    for (std::string line; worker.child->ReadLine(line);) {
        const std::lock_guard<std::mutex> locked(workersLock_);
        const int before = worker.report.percent;
        worker.report.Take(line);
        worker.heard = Clock::now();
        const int percent = worker.report.percent;
        if (percent <= before) continue;
        state_.Change([&](StationData& data) -> std::vector<Json> {
            data.Port(worker.port).percent = percent;
            Json body = DeviceFields("progress", worker.port, worker.device);
            body["percent"] = percent;
            body["attempt"] = worker.attempt;
            return {body};
        });
    }
    const host::ChildEnd end = worker.child->Wait();
    {
        const std::lock_guard<std::mutex> locked(workersLock_);
        worker.end = end;
        worker.ended = true;
    }
    state_.Wake();
}

void Station::FinishEnded()
{
    std::vector<Worker*> ended;
    {
        const std::lock_guard<std::mutex> locked(workersLock_);
        for (const auto& worker : workers_)
            if (worker->ended) ended.push_back(worker.get());
    }
    // A device that went during its update is gone before its result is weighed: it is not tried again.
    if (!ended.empty()) Look();
    for (Worker* worker : ended) {
        Finish(*worker);
        const std::lock_guard<std::mutex> locked(workersLock_);
        workers_.remove_if([worker](const std::unique_ptr<Worker>& w) { return w.get() == worker; });
    }
}

void Station::Finish(Worker& worker)
{
    worker.reader.join();
    WorkerReport& report = worker.report;
    report.Ended(worker.end, SecondsSince(worker.started));
    // A worker that ended after its record but before its result: the record stands for it.
    if (!report.recorded) {
        if (const std::optional<UpdateRecord> own =
                RecordSince(setup_.update.history, worker.historyBefore, worker.device.path, image_.sha256))
            report.FoundRecorded(own->code, own->result, own->seconds);
    }
    RunOutcome outcome = report.outcome;
    outcome.attempt = worker.attempt;
    if (!outcome.image) outcome.image = image_;
    if (!report.recorded) AppendHistory(setup_.update.history, RecordOf(outcome), console_.err);
    const bool passed = report.Succeeded();
    const auto plug = plugs_.find(worker.port);
    const bool stillIn = plug != plugs_.end() && plug->second.device.path == worker.device.path;
    // A device another neld holds (a second station on the same ports) was
    // sent nothing: trying again at once only fills the history with refusals,
    // and, once the other is done, would flash its device a second time.
    const bool heldElsewhere = outcome.status == EXIT_BUSY;
    // The device took its image and only its record failed: a retry would flash it again.
    const bool updated = report.UpdatedNotRecorded();
    const bool retry = !passed && !heldElsewhere && !updated && stillIn && worker.attempt <= setup_.retries && !stopping_ &&
                       !StopRequested();
    if (!retry) {
        ++results_;
        if (!passed) latestFailure_ = outcome.status;
        if (stillIn) plug->second.finished = true;
    }
    const std::string port = worker.port;
    const bool stalled = worker.stalled;
    state_.Change([&](StationData& data) -> std::vector<Json> {
        PortState& state = data.Port(port);
        state.state = passed ? "passed" : stalled ? "stalled" : "failed";
        state.result = !outcome.result.empty() ? outcome.result : report.Result();
        state.reason = passed ? std::string() : outcome.Error();
        state.code = outcome.code;
        // The worker reads the identifier right before its update.
        if (outcome.device && !outcome.device->identifier.empty()) state.id = outcome.device->identifier;
        outcome.fields = Json{{"event", "result"}, {"port", port}};
        std::vector<Json> events = {OutcomeJson(outcome)};
        if (retry) return events;
        (passed ? state.passed : state.failed)++;
        (passed ? data.passed : data.failed)++;
        data.AddDuration(outcome.seconds);
        events.push_back(CountsJson(data));
        return events;
    });
}

// A worker without progress for the limit is ended; so is one that has not
// stopped within its grace after a stop was handed on.
void Station::CheckWorkers()
{
    const Clock::time_point now = Clock::now();
    const std::lock_guard<std::mutex> locked(workersLock_);
    for (const auto& worker : workers_) {
        if (worker->ended || !worker->report.endedBecause.empty()) continue;
        if (now - worker->heard >= setup_.stallLimit) {
            worker->stalled = true;
            worker->report.EndedByParent(StalledReason(setup_.stallLimit));
            worker->child->Kill();
        } else if (worker->stopHandedOn && now - worker->stopAt >= STOP_GRACE) {
            worker->report.EndedByParent(UnstoppedReason());
            worker->child->Kill();
        }
    }
}

void Station::HandleStops()
{
    if (StopRequested()) state_.RequestStop(StopMode::Now);
    // Nobody would see the next device's result.
    if (OutputFailed()) state_.RequestStop(StopMode::Drain);
    const std::optional<StopMode> asked = state_.StopAsked();
    if (!asked || stopping_ == asked) return;
    stopping_ = asked;
    if (*asked != StopMode::Now) return;
    // Each worker stops between two steps, and records its device.
    const std::lock_guard<std::mutex> locked(workersLock_);
    for (const auto& worker : workers_) {
        if (worker->stopHandedOn) continue;
        worker->stopHandedOn = true;
        worker->stopAt = Clock::now();
        worker->child->CloseInput();
    }
}

RunOutcome Station::Run(const StationListener& listener)
{
    state_.Change([&](StationData& data) -> std::vector<Json> {
        return {Json{{"event", "station"},
                     {"image", {{"name", data.image.name}, {"size", data.image.size}, {"sha256", data.image.sha256}}},
                     {"settings", data.settings}}};
    });
    if (listener) listener(&state_);
    std::atomic<bool> watching{true};
    std::thread watcher([&] {
        // In short slices, so the station's end never waits a whole look.
        while (watching) {
            if (!watching_.Wait(kLoopWait)) continue;
            lookDue_ = true;
            state_.Wake();
        }
    });
    Clock::time_point lastLook{};
    for (;;) {
        HandleStops();
        if (lookDue_.exchange(false) || Clock::now() - lastLook >= PERIODIC_LOOK) {
            Look();
            lastLook = Clock::now();
        }
        FinishEnded();
        StartWaiting();
        CheckWorkers();
        const bool idle = [&] {
            const std::lock_guard<std::mutex> locked(workersLock_);
            return workers_.empty();
        }();
        if (idle && (stopping_ || (setup_.count != 0 && results_ >= setup_.count))) break;
        if (onTerminal_) screen_.Draw(state_.Snapshot());
        state_.WaitForWork(kLoopWait);
    }
    watching = false;
    watcher.join();
    if (onTerminal_) screen_.Draw(state_.Snapshot(), true);

    RunOutcome summary;
    summary.command = "station";
    summary.printedByCommand = true;
    summary.status = stopping_ == StopMode::Now ? EXIT_INTERRUPTED : latestFailure_;
    const StationData data = state_.Snapshot();
    state_.Change([&](StationData&) -> std::vector<Json> {
        return {Json{{"event", "stopped"}, {"passed", data.passed}, {"failed", data.failed}, {"exit", summary.status}}};
    });
    state_.End();
    if (listener) listener(nullptr);
    if (!setup_.update.json) {
        Print(console_.err, "neld: station %s: %u passed, %u failed\n",
                     summary.status == EXIT_INTERRUPTED ? "interrupted" : "done", data.passed, data.failed);
    }
    return summary;
}

}  // namespace

RunOutcome RunStationCommand(Channel& channel, const StationSetup& given, const Console& console,
                             const StationListener& listener)
{
    StationSetup setup = given;
    setup.update.history.off = HistoryOff(given.update.history, console.err);
    // Read once: its name, size and SHA-256 are what every worker sends.
    ImageFile image;
    RunOutcome imageCheck = CheckImageBeforeDevices(setup.update, console.err, &image);
    imageCheck.command = "station";
    if (imageCheck.Failed()) return imageCheck;
    if (!setup.sha256.empty() && setup.sha256 != imageCheck.image->sha256)
        return imageCheck.Fail(EXIT_USAGE, Quoted(setup.update.imageArgument) + " has SHA-256 " + imageCheck.image->sha256 +
                                               ", not the " + setup.sha256 + " --sha256 asks for");
    const StopRequestScope catchStops;
    host::FileForChildren copy(image.bytes.data(), image.bytes.size());
    if (copy.Name().empty())
        return imageCheck.Fail(EXIT_CANNOT_CREATE, "cannot make a private copy of " + Quoted(setup.update.imageArgument) +
                                                       " for the workers" +
                                                       (copy.Problem().empty() ? "" : ": " + copy.Problem()));
    Station station(channel, setup, console, *imageCheck.image, copy.Name());
    return station.Run(listener);
}

}  // namespace cli
