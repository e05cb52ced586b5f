#include "sim/usb_gadget/gadget_options.h"

#include <CLI/CLI.hpp>

#include "sim/usb_gadget/identifier_text.h"

namespace sim::usb_gadget {

std::optional<GadgetOptions> ParseGadgetOptions(int argc, const char* const* argv, int& exitCode)
{
    GadgetOptions options;
    std::string identifier;
    CLI::App app{"An emulated NELD USB device: a FunctionFS gadget with the NELD device model behind it.",
                 "neld_usb_gadget"};
    app.add_option("--controller", options.controller, "device controller to plug into (see /sys/class/udc)")
        ->required();
    app.add_option("--name", options.name, "name of the configfs gadget")->required();
    app.add_option("--mount", options.mountDirectory, "where to mount its FunctionFS (default /dev/ffs-NAME)");
    app.add_option("--image-out", options.imageOut, "write the reassembled image here on exit");
    app.add_option("--log", options.logFile, "write one line per control request here");
    app.add_option("--identifier", identifier, "the device identifier, 24 hex digits");
    app.add_option("--vanish-after", options.faults.vanishAfterReports,
                   "unplug after this many feature reports (0: never)");
    app.add_option("--echo-on-read", options.faults.echoOnRead, "echo a command from this read after it on");
    app.add_flag("--never-echo", options.faults.neverEcho, "never echo a command");
    app.add_flag("--prompt", options.prompt,
                 "after each request, watch for the next one for a while without sleeping (for a device alone in "
                 "the guest: many such devices crowd its processors)");
    try {
        app.parse(argc, argv);
        if (!identifier.empty()) {
            const std::optional<sim::Identifier> parsed = ParseIdentifier(identifier);
            if (!parsed) throw CLI::ValidationError("--identifier", "needs 24 hex digits");
            options.identifier = *parsed;
        }
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    }
    if (options.mountDirectory.empty()) options.mountDirectory = "/dev/ffs-" + options.name;
    return options;
}

}  // namespace sim::usb_gadget
