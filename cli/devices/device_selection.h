// Which device a command works on: by path, by physical port, or by
// identifier. A selection that matches nothing, or an identifier two devices
// report, is an error, never "the first one".
#pragma once

#include <memory>
#include <set>
#include <string>

#include "cli/devices/neld_devices.h"

namespace cli {

// Which of a selection's values the environment gave, so that a message can
// say where a value the user did not type came from.
struct SelectionSources {
    bool device = false;
    bool port = false;
    bool identifier = false;
};

struct Selection {
    std::string device;      // a listed path
    std::string port;        // a physical port, as `neld list` shows it
    std::string identifier;  // 24 hex digits, any case
    SelectionSources fromEnvironment;
    // Devices already updated in this plug (`update --each`), passed over
    // while they stay; a look that finds one gone forgets it.
    std::shared_ptr<std::set<std::string>> passedOver;
    // By port or identifier: the devices are looked at before the command.
    bool ByStableName() const { return !port.empty() || !identifier.empty(); }
};

struct SelectionResult {
    int exit = 0;          // EXIT_OK, or why nothing was selected
    std::string message;   // for a failure
    bool found = false;    // a device was chosen (with exit EXIT_OK or EXIT_BUSY)
    NeldDevice device;
};

// Whether `device` is one the selection names (every device, for none).
bool SelectionMatches(const Selection& selection, const NeldDevice& device);

// An identifier as `neld id` prints it (upper case), or empty when `text` is
// not 24 hex digits.
std::string NormalisedIdentifier(const std::string& text);

// Looks at the present devices (reading their identifiers when the selection
// needs them) and picks the one the selection names, or without a selection
// the first that is not busy. A chosen device that is busy gives EXIT_BUSY.
SelectionResult SelectDevice(Channel& channel, const Selection& selection);

// Why no present device will do: none at all, or none the selection names.
std::string NoMatchMessage(const Selection& selection);

// "no listed NELD interface has the path P", with the variable that gave P
// where the environment did.
std::string NotListedMessage(const Selection& selection);

}  // namespace cli
