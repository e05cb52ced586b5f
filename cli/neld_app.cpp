#include "cli/neld_app.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/commands/device_commands.h"
#include "cli/commands/explicit_selection.h"
#include "cli/commands/option_checks.h"
#include "cli/commands/station_options.h"
#include "cli/commands/watch_command.h"
#include "cli/devices/neld_devices.h"
#include "cli/devices/simulated_devices.h"
#include "cli/outputs/failure_reason.h"
#include "cli/outputs/history.h"
#include "cli/outputs/json_output.h"
#include "cli/outputs/last_document.h"
#include "cli/outputs/outcome_json.h"
#include "cli/outputs/output_check.h"
#include "cli/outputs/report_trace.h"
#include "cli/service/service_options.h"
#include "cli/service/station_service.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/value_options.h"
#include "cli/station/station_run.h"
#include "cli/station/worker_orders.h"
#include "cli/usage_text.h"
#include "host/console.h"
#include "neld_version.h"
#include "platform/device_name.h"
#include "protocol/Usb_trans.h"
#include "sim/world/demo_world.h"

namespace cli {
namespace {

constexpr const char* kVersion = "neld " NELD_VERSION;
constexpr const char* kAbout = "Reads the identifier of a NELD device and updates its firmware from a .neld image.";

struct Options {
    bool simulate = false;
    bool watch = false;  // list --watch
    std::string traceFile;
    std::string device;
    std::string imageFile;
    StationOptions station;
    ServiceOptions service;
};

// The listed path `given` names, itself or as the node a person knows it by
// (/dev/hidrawN); nothing when no listed interface is it.
std::optional<std::string> ListedPathOf(NeldHidLibrary& library, const std::string& given)
{
    // A path in the listed form is looked for alone, so no other device is
    // opened for its identity (a worker's device is another worker's to hold);
    // a node, or a path in other letters where case does not count, is found
    // among them all.
    const bool listedForm = given.find(DEVICE_PATH_FILTER) != std::string::npos;
    {
        const ScopedListing listing(library, listedForm ? given : std::string());
        library.Enumerate();
    }
    for (const std::string& path : library.DevicePaths())
        if (platform::SameDevicePath(path, given) || platform::DeviceDisplayName(path) == given) return path;
    return std::nullopt;
}

// The first problem with the options' values, before anything is touched.
std::string OptionProblem(const CLI::App& app, Options& options)
{
    std::string problem = GivenValueProblem(app);
    if (problem.empty()) problem = PortValueProblem(app, options.station.port);
    if (problem.empty()) problem = CheckStationOptions(options.station, !options.traceFile.empty());
    if (problem.empty()) problem = CheckServiceOptions(options.service);
    // Only an update appends to the history.
    const HistoryChoice history = options.station.History(options.simulate);
    const bool touchesHistory =
        (app.get_subcommand("update")->parsed() || app.get_subcommand("station")->parsed()) && !history.off;
    if (problem.empty()) {
        problem = RunFilesProblem(
            {options.imageFile, options.traceFile, touchesHistory ? history.File() : std::filesystem::path()});
    }
    return problem;
}

// The device commands take their selection's defaults from the environment,
// but for an --all worker: its parent chose its device, from the same
// environment and the command line that may have overridden it. Nor does the
// station: a NELD_PORT left in an operator's shell would narrow a whole
// shift to one port, or to none, without a word; its --port and --id are typed.
bool TakesEnvironmentDefaults(const CLI::App& list, const CLI::App& id, const CLI::App& update,
                              const StationOptions& station)
{
    return (list.parsed() || id.parsed() || update.parsed()) && !station.worker;
}

// The trace's own failure is the run's, where the command itself went well.
void AddTraceFailure(const ReportTrace& trace, RunOutcome& outcome)
{
    if (trace.FailureStatus() == 0) return;
    if (!outcome.Failed()) outcome.status = trace.FailureStatus();
    outcome.Add(trace.Failure().messages);
}

// Why the trace or the history cannot be written; empty when both can. An
// --all worker's history was proved by its parent.
std::string OutputFilesProblem(const Options& options, std::optional<ReportTrace>& trace, const CLI::App& list,
                               const CLI::App& id, const Console& console)
{
    // Either refusal of an update says, in one voice, that its device was left alone.
    const bool sends = !list.parsed() && !id.parsed();
    const std::string unsent = sends ? "; nothing was sent" : "";
    if (trace && !trace->Prepare()) return Joined(trace->Failure().messages) + unsent;
    if (!sends || options.station.worker) return {};
    const std::string problem = HistoryUnwritableProblem(options.station.History(options.simulate), console.err);
    return problem.empty() ? problem : problem + unsent;
}

StationSetup StationSetupOf(const Options& options, platform::DeviceWatch* simulatedWatch)
{
    StationSetup setup;
    setup.selection = options.station.SelectionWith(options.device);
    setup.update.imageArgument = options.imageFile;
    setup.update.json = options.station.json;
    setup.update.history = options.station.History(options.simulate);
    setup.simulate = options.simulate;
    setup.simulatedWatch = simulatedWatch;
    setup.sha256 = options.station.sha256;
    setup.stallLimit = options.station.stallLimit;
    setup.retries = options.station.retries;
    setup.count = static_cast<unsigned>(std::min<std::uint64_t>(options.station.count, UINT_MAX));
    return setup;
}

// The station, with its HTTP service where --listen asks for one: the address
// is taken before the station starts, so one that cannot be had stops it.
RunOutcome RunStation(Channel& channel, const Options& options, platform::DeviceWatch* simulatedWatch,
                      const Console& console)
{
    if (options.service.listenText.empty())
        return RunStationCommand(channel, StationSetupOf(options, simulatedWatch), console);
    StationService service;
    const StationService::Refusal refusal = service.Open(options.service, options.station.json, console.out);
    if (refusal.status != 0) {
        RunOutcome refused = FailedRun(refusal.status, refusal.message);
        refused.command = "station";
        return refused;
    }
    return RunStationCommand(channel, StationSetupOf(options, simulatedWatch), console,
                             [&service](StationControl* station) { service.Attach(station); });
}

// One command on the chosen platform, observed for its trace and its reasons.
RunOutcome RunDeviceCommand(Options& options, const CLI::App& list, const CLI::App& id, const Console& console)
{
    SimulatedWorld world;
    std::optional<platform::ScopedBackend> useWorld;
    if (options.simulate) {
        if (const std::string problem = MakeSimulatedWorld(world, options.station.station); !problem.empty())
            return FailedRun(EXIT_USAGE, problem);
        useWorld.emplace(*world.world);
    }

    // Built only now, over the platform chosen above, as the window builds its
    // own during start-up.
    NeldHidLibrary library;
    Channel channel(library);
    std::optional<ReportTrace> trace;
    std::optional<ScopedChannelObserver> useTrace;
    if (!options.traceFile.empty()) useTrace.emplace(trace.emplace(options.traceFile), channel);
    FailureReasons reasons;
    const ScopedChannelObserver useReasons(reasons, channel);
    // Every file the run will write is proved before its first report, so
    // that none is found unwritable only after a device was flashed.
    if (const std::string problem = OutputFilesProblem(options, trace, list, id, console); !problem.empty()) {
        RunOutcome refused = FailedRun(EXIT_CANNOT_CREATE, problem);
        refused.command = list.parsed() ? "list" : id.parsed() ? "id" : options.station.station ? "station" : "update";
        return refused;
    }

    // A device waited for is not there yet; the selection tells when it is.
    const bool waiting = options.station.Wait().wait || options.station.each || options.station.station;
    std::optional<std::string> listed;
    if (!options.device.empty()) listed = ListedPathOf(library, options.device);
    if (listed) options.device = *listed;
    RunOutcome outcome;
    if (!options.device.empty() && !list.parsed() && !waiting && !listed) {
        outcome = FailedRun(EXIT_NO_MATCH, NotListedMessage(options.station.SelectionWith(options.device)) + " (see `neld list`)");
        outcome.command = id.parsed() ? "id" : "update";
    } else if (options.station.station) {
        outcome = RunStation(channel, options, world.script, console);
    } else if (list.parsed() && options.watch) {
        outcome = WatchDevices(channel, world.script, options.station.SelectionWith(options.device), options.station.json,
                               console);
    } else if (list.parsed()) {
        outcome = ListDevices(channel, options.station.SelectionWith(options.device));
    } else if (id.parsed()) {
        outcome = RunIdCommand(channel, options.station, options.device, console, reasons);
    } else {
        outcome =
            RunUpdateCommand(channel, options.station, options.device, options.simulate, options.imageFile, console);
    }
    if (trace) AddTraceFailure(*trace, outcome);
    return outcome;
}

RunOutcome ParseFailure(const CLI::App& app, const CLI::ParseError& e, const std::vector<std::string>& words)
{
    // The list of commands is the help it needs.
    if (const std::string unknown = UnknownCommand(app); !unknown.empty()) return FailedRun(EXIT_USAGE, unknown);
    std::ostringstream out, err;
    if (app.exit(e, out, err) == 0) {
        RunOutcome asked;
        const bool version = dynamic_cast<const CLI::CallForVersion*>(&e) != nullptr;
        asked.fields = Json{{version ? "version" : "help", out.str()}};
        return asked;
    }
    RunOutcome failed = FailedRun(EXIT_USAGE, UsageProblem(app, e, words));
    failed.hint = "Run with --help for more information.";
    return failed;
}

// The commands of the command line, each as CLI11 parsed it.
struct Commands {
    CLI::App* list;
    CLI::App* id;
    CLI::App* check;
    CLI::App* update;
    CLI::App* station;
    CLI::App* history;
};

// Every option and command of neld into `app`, bound to `options`.
Commands BuildCommandLine(CLI::App& app, Options& options)
{
    app.set_version_flag("--version", kVersion);
    app.add_flag("--simulate", options.simulate, "use the built-in simulated NELD device instead of real ones");
    AddValueOption(app, "--trace", options.traceFile);
    AddValueOption(app, "--device", options.device);
    app.fallthrough();
    // CLI11 reads "/x" as an option on Windows; here it is always a file name.
    app.allow_windows_style_options(false);
    app.require_subcommand(1, 1);
    app.footer(ExitStatusText());
    Commands commands{};
    commands.list = app.add_subcommand("list", "list the HID interfaces and mark the NELD target");
    commands.list->add_flag("--watch", options.watch, "print each NELD device plugged and unplugged, until interrupted");
    commands.id = app.add_subcommand("id", "read the device identifier (24 hex digits)");
    commands.check = app.add_subcommand("check", "check that an image file is well-formed");
    commands.update = app.add_subcommand("update", "send an image file to the device");
    commands.check->add_option("FILE", options.imageFile, "the .neld image")->required();
    commands.update->add_option("FILE", options.imageFile, "the .neld image")->required();
    // Production lines: selection, waiting, many devices, JSON, the history.
    AddStationOptions(app, *commands.update, options.station);
    commands.station = AddStationCommand(app, options.station);
    commands.station->add_option("FILE", options.imageFile, "the .neld image")->required();
    AddServiceOptions(*commands.station, options.service);
    commands.history = AddHistoryCommand(app, options.station);
    return commands;
}

// The command line read into a job: the parsed command line, what it set,
// and whether it asked for JSON, as far as it was read. Bound to itself, so
// never copied.
struct Job {
    CLI::App app{kAbout, "neld"};
    Options options;
    Commands commands = BuildCommandLine(app, options);
    bool json = false;

    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
};

// Parses and checks the command line into `job`: the outcome when it alone
// ends the run (help, the version, a usage error), else nothing.
std::optional<RunOutcome> ReadCommandLine(int argc, const char* const* argv, const Console& console, Job& job)
{
    const std::vector<std::string> words = ParsedWords(job.app, argc, argv, host::SystemHelpSwitch());
    std::vector<const char*> pointers;
    for (const std::string& word : words) pointers.push_back(word.c_str());
    std::optional<RunOutcome> refused;
    try {
        job.app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::ParseError& e) {
        refused = ParseFailure(job.app, e, words);
    }
    job.options.station.station = job.commands.station->parsed();
    // Programs read the JSON: the same bytes on every platform.
    job.json = job.app.get_option("--json")->count() != 0;
    if (job.json) host::WriteBytesAsGiven(console.out);
    if (refused) return refused;
    if (const std::string problem = OptionProblem(job.app, job.options); !problem.empty())
        return FailedRun(EXIT_USAGE, problem);
    return std::nullopt;
}

// An update reads its worker's role from its input, as only a command that
// runs does; nothing when it has none or it was read.
std::optional<RunOutcome> TakeWorkerRole(Job& job)
{
    if (!job.commands.update->parsed()) return std::nullopt;
    const WorkerRole role = ReadWorkerRole(stdin);
    if (!role.problem.empty()) return FailedRun(EXIT_USAGE, role.problem);
    job.options.station.worker = role.worker;
    job.options.station.workerOrders = role.orders;
    return std::nullopt;
}

// The selection the environment gives where the command line gave none;
// nothing when it is a selection a command may take.
std::optional<RunOutcome> TakeEnvironmentDefaults(Job& job)
{
    Options& options = job.options;
    const Commands& commands = job.commands;
    if (!TakesEnvironmentDefaults(*commands.list, *commands.id, *commands.update, options.station))
        return std::nullopt;
    if (const std::string problem = ApplyEnvironmentDefaults(job.app, {options.device, options.station});
        !problem.empty())
        return FailedRun(EXIT_USAGE, problem);
    return std::nullopt;
}

RunOutcome RunJob(Job& job, const Console& console)
{
    Options& options = job.options;
    if (job.commands.history->parsed()) {
        RunOutcome shown;
        shown.command = "history";
        shown.printedByCommand = true;
        shown.status = ShowHistory(options.station.History(options.simulate), options.station.historyCount, options.station.json,
                                   console.out, console.err);
        return shown;
    }
    if (job.commands.check->parsed()) return CheckImage(options.imageFile);
    return RunDeviceCommand(options, *job.commands.list, *job.commands.id, console);
}

// The outcome shown, and the exit status.
int Shown(const RunOutcome& outcome, const Job& job, const Console& console)
{
    if (outcome.printedByCommand) {
    } else if (job.json) {
        const bool manyDevices = job.options.station.all || job.options.station.each;
        PrintJson(console.out, LastDocument(outcome, ShapeOf(outcome.command, manyDevices)));
    } else {
        RenderOutcome(outcome, job.json, console);
    }
    return CheckedExit(console, outcome.status, job.json);
}

}  // namespace

int RunNeld(int argc, const char* const* argv, const Console& console)
{
    Job job;
    std::optional<RunOutcome> outcome = ReadCommandLine(argc, argv, console, job);
    if (!outcome) outcome = TakeWorkerRole(job);
    if (!outcome) outcome = TakeEnvironmentDefaults(job);
    if (!outcome) outcome = RunJob(job, console);
    return Shown(*outcome, job, console);
}

std::optional<int> CheckCommandLine(int argc, const char* const* argv, const Console& console)
{
    Job job;
    std::optional<RunOutcome> outcome = ReadCommandLine(argc, argv, console, job);
    if (!outcome) outcome = TakeEnvironmentDefaults(job);
    if (!outcome) return std::nullopt;
    return Shown(*outcome, job, console);
}

void DescribeCommandLine(const std::function<void(const CLI::App&)>& look)
{
    const Job job;
    look(job.app);
}

}  // namespace cli
