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
#include "cli/report_trace.h"
#include "neld_version.h"
#include "platform/open_file.h"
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

}  // namespace

int RunNeld(int argc, const char* const* argv, const Console& console)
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
    CLI::App* list = app.add_subcommand("list", "list the HID interfaces and mark the NELD target");
    CLI::App* id = app.add_subcommand("id", "read the device identifier (24 hex digits)");
    CLI::App* check = app.add_subcommand("check", "check that an image file is well-formed");
    CLI::App* update = app.add_subcommand("update", "send an image file to the device");
    check->add_option("FILE", options.imageFile, "the .neld image")->required();
    update->add_option("FILE", options.imageFile, "the .neld image")->required();
    // Production lines: selection, waiting, many devices, JSON, the history.
    AddStationOptions(app, *update, options.station);
    CLI::App* history = AddHistoryCommand(app, options.station);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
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

    std::optional<sim_world::HidWorld> world;
    std::optional<platform::ScopedBackend> useWorld;
    if (options.simulate) {
        sim_world::MakeDemoWorld(world.emplace(), SimulatedDeviceCount());
        useWorld.emplace(*world);
    }

    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> traceFile(
        options.traceFile.empty() ? nullptr : std::fopen(options.traceFile.c_str(), "w"), &std::fclose);
    if (!options.traceFile.empty() && traceFile == nullptr) {
        std::fprintf(console.err, "neld: cannot write the trace file %s\n", options.traceFile.c_str());
        return EXIT_CANNOT_CREATE;
    }
    std::optional<ReportTrace> trace;
    std::optional<ScopedChannelObserver> useTrace;
    if (traceFile != nullptr) {
        trace.emplace(traceFile.get());
        useTrace.emplace(*trace);
    }

    // Built only now, over the platform chosen above, as the window builds its
    // own during start-up.
    NeldHidLibrary library;
    const BoundLibraryScope bound(library);
    RestrictTargetTo(options.device);
    // A device waited for is not there yet; the selection tells when it is.
    const bool waiting = options.station.Wait().wait || options.station.each;
    if (!options.device.empty() && !list->parsed() && !waiting && !DeviceIsListed(options.device)) {
        return ReportFailure("no listed NELD interface has the path " + options.device + " (see `neld list`)",
                             EXIT_NO_MATCH, options.station.json, console);
    }

    if (list->parsed()) return options.station.json ? ListDevicesJson(console) : ListDevices(console);
    if (id->parsed()) return RunIdCommand(options.station, options.device, console);
    return RunUpdateCommand(options.station, options.device, options.simulate, options.imageFile, console);
}

}  // namespace cli
