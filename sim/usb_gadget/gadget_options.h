// The emulated device's command line: which controller port it plugs into,
// the device model's identifier and faults, and where its evidence goes.
#pragma once

#include <optional>
#include <string>

#include "sim/device/neld_device.h"

namespace sim::usb_gadget {

struct GadgetOptions {
    std::string controller;  // e.g. dummy_udc.0
    std::string name;        // configfs gadget and FunctionFS instance
    std::string mountDirectory;
    std::string imageOut;    // the image the device reassembled, written on exit
    std::string logFile;     // one line per control request
    bool prompt = false;     // watches for the next request a while instead of sleeping
    sim::Identifier identifier{};
    sim::DeviceFaults faults;
};

// The options, or nothing after printing why (or the help) to stderr/stdout;
// `exitCode` is then what the program ends with.
std::optional<GadgetOptions> ParseGadgetOptions(int argc, const char* const* argv, int& exitCode);

}  // namespace sim::usb_gadget
