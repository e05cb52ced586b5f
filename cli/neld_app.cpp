#include "cli/neld_app.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/device_commands.h"
#include "cli/exit_codes.h"
#include "cli/failure_report.h"
#include "cli/history.h"
#include "cli/json_commands.h"
#include "cli/json_output.h"
#include "cli/simulated_devices.h"
#include "cli/station_options.h"
#include "cli/failure_reason.h"
#include "cli/option_checks.h"
#include "cli/output_check.h"
#include "cli/report_trace.h"
#include "cli/usage_text.h"
#include "neld_version.h"
#include "platform/command_line.h"
#include "platform/open_file.h"
#include "platform/output_stream.h"
#include "platform/sim/demo_world.h"
#include "protocol/Usb_trans.h"

namespace cli {
namespace {

constexpr const char* kVersion = "neld " NELD_VERSION;

struct Options {
    bool simulate = false;
    std::string traceFile;
    std::string device;
    std::string imageFile;
    StationOptions station;
};

// Binds a library for the life of one command and unbinds it after.
class BoundLibraryScope {
public:
    explicit BoundLibraryScope(NeldHidLibrary& library) { BindLibrary(&library); }
    ~BoundLibraryScope()
    {
        BindLibrary(nullptr);
        RestrictTargetTo({});
    }
    BoundLibraryScope(const BoundLibraryScope&) = delete;
    BoundLibraryScope& operator=(const BoundLibraryScope&) = delete;
};

void Print(std::FILE* to, const std::string& text) { std::fputs(text.c_str(), to); }

bool DeviceIsListed(const std::string& path)
{
    NeldHidLibrary& library = *BoundLibrary();
    library.Enumerate();
    const auto& listed = library.DevicePaths();
    return std::find(listed.begin(), listed.end(), path) != listed.end();
}

// The first problem with the options' values, before anything is touched.
std::string OptionProblem(const CLI::App& app, const Options& options)
{
    std::string problem;
    if (app.count("--device") != 0) problem = DeviceOptionProblem(options.device);
    if (problem.empty() && app.count("--trace") != 0) problem = TraceOptionProblem(options.traceFile, options.imageFile);
    return problem;
}

// One command on the chosen platform, observed for its trace and its reasons.
int RunDeviceCommand(const Options& options, const CLI::App& list, const CLI::App& id, const Console& console)
{
    std::optional<sim_world::HidWorld> world;
    std::optional<platform::ScopedBackend> useWorld;
    if (options.simulate) {
        sim_world::MakeDemoWorld(world.emplace(), SimulatedDeviceCount());
        useWorld.emplace(*world);
    }

    std::optional<ReportTrace> trace;
    std::optional<ScopedChannelObserver> useTrace;
    if (!options.traceFile.empty()) useTrace.emplace(trace.emplace(options.traceFile));
    FailureReasons reasons;
    const ScopedChannelObserver useReasons(reasons);

    // Built only now, over the platform chosen above, as the window builds its
    // own during start-up.
    NeldHidLibrary library;
    const BoundLibraryScope bound(library);
    RestrictTargetTo(options.device);
    int status = EXIT_OK;
    // A device waited for is not there yet; the selection tells when it is.
    const bool waiting = options.station.Wait().wait || options.station.each;
    if (!options.device.empty() && !list.parsed() && !waiting && !DeviceIsListed(options.device)) {
        status = ReportFailure("no listed NELD interface has the path " + options.device + " (see `neld list`)",
                               EXIT_NO_MATCH, options.station.json, console);
    } else if (list.parsed()) {
        status = options.station.json ? ListDevicesJson(console) : ListDevices(console, options.device);
    } else if (id.parsed()) {
        status = RunIdCommand(options.station, options.device, console, reasons);
    } else {
        status = RunUpdateCommand(options.station, options.device, options.simulate, options.imageFile, console);
    }
    if (trace && trace->FailureStatus() != 0) {
        Print(console.err, trace->Problem());
        if (status == EXIT_OK) status = trace->FailureStatus();
    }
    return status;
}

int RunCommand(int argc, const char* const* argv, const Console& console)
{
    Options options;
    CLI::App app{"Reads the identifier of a NELD device and updates its firmware from a .neld image.", "neld"};
    app.set_version_flag("--version", kVersion);
    app.add_flag("--simulate", options.simulate, "use the built-in simulated NELD device instead of real ones");
    app.add_option("--trace", options.traceFile, "write every feature report exchanged to FILE")->option_text("FILE");
    app.add_option("--device", options.device, "use only the interface with this path (as `neld list` prints it)")
        ->option_text("PATH")
        ->envname("NELD_DEVICE");
    app.fallthrough();
    // CLI11 reads "/x" as an option on Windows; here it is always a file name.
    app.allow_windows_style_options(false);
    app.require_subcommand(1, 1);
    app.footer(ExitStatusText());
    CLI::App* list = app.add_subcommand("list", "list the HID interfaces and mark the NELD target");
    CLI::App* id = app.add_subcommand("id", "read the device identifier (24 hex digits)");
    CLI::App* check = app.add_subcommand("check", "check that an image file is well-formed");
    CLI::App* update = app.add_subcommand("update", "send an image file to the device");
    check->add_option("FILE", options.imageFile, "the .neld image")->required();
    update->add_option("FILE", options.imageFile, "the .neld image")->required();
    // Production lines: selection, waiting, many devices, JSON, the history.
    AddStationOptions(app, *update, options.station);
    CLI::App* history = AddHistoryCommand(app, options.station);

    const std::string takenAsValue = OptionTakenAsValue(argc, argv);
    if (!takenAsValue.empty()) {
        Print(console.err, takenAsValue);
        return EXIT_USAGE;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const std::string unknown = UnknownCommand(app, argc, argv);
        if (!unknown.empty()) {
            Print(console.err, unknown);
            return EXIT_USAGE;
        }
        std::ostringstream out, err;
        const int code = app.exit(e, out, err);
        if (code != 0 && ArgumentsAskForJson(argc, argv)) {
            PrintJson(console.out, JsonError(err.str(), EXIT_USAGE));
            return EXIT_USAGE;
        }
        std::string printed = out.str();
        if (!printed.empty() && printed.back() != '\n') printed += '\n';
        Print(console.out, printed);
        Print(console.err, err.str());
        return code == 0 ? EXIT_OK : EXIT_USAGE;
    }
    const std::string problem = OptionProblem(app, options);
    if (!problem.empty()) {
        Print(console.err, problem);
        return EXIT_USAGE;
    }

    if (const std::string wrong = CheckStationOptions(options.station, !options.traceFile.empty()); !wrong.empty())
        return ReportFailure(wrong, EXIT_USAGE, options.station.json, console);
    if (history->parsed()) {
        return ShowHistory(options.station.History(), options.station.historyCount, options.station.json, console.out,
                           console.err);
    }
    if (check->parsed() && options.station.json) return CheckImageJson(options.imageFile, console);
    if (check->parsed()) {
        return CheckImage(platform::FileNameFromArgument(options.imageFile), options.imageFile, console);
    }
    return RunDeviceCommand(options, *list, *id, console);
}

}  // namespace

int RunNeld(int argc, const char* const* argv, const Console& console)
{
    // Programs read the JSON: the same bytes on every platform.
    const bool json = ArgumentsAskForJson(argc, argv);
    if (json) platform::WriteBytesAsGiven(console.out);
    const std::vector<const char*> words = WithHelpSwitchAsHelp(argc, argv, platform::SystemHelpSwitch());
    return CheckedExit(console, RunCommand(static_cast<int>(words.size()), words.data(), console), json);
}

}  // namespace cli
