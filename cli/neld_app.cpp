#include "cli/neld_app.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/exit_codes.h"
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
        ->option_text("PATH");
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

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        const int code = app.exit(e, out, err);
        std::string printed = out.str();
        if (!printed.empty() && printed.back() != '\n') printed += '\n';
        Print(console.out, printed);
        Print(console.err, err.str());
        return code == 0 ? EXIT_OK : EXIT_USAGE;
    }

    if (check->parsed()) {
        return CheckImage(platform::FileNameFromArgument(options.imageFile), options.imageFile, console);
    }

    std::optional<sim_world::HidWorld> world;
    std::optional<platform::ScopedBackend> useWorld;
    if (options.simulate) {
        sim_world::MakeDemoWorld(world.emplace());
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
    if (!options.device.empty() && !list->parsed() && !DeviceIsListed(options.device)) {
        std::fprintf(console.err, "neld: no listed NELD interface has the path %s (see `neld list`)\n",
                     options.device.c_str());
        return EXIT_FAILED;
    }

    if (list->parsed()) return ListDevices(console);
    if (id->parsed()) return ReadIdentifier(console);
    return UpdateDevice(platform::FileNameFromArgument(options.imageFile), options.imageFile, console);
}

}  // namespace cli
