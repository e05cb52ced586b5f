/*
 * Checks a --port given on the command line and fills the selection options missing there from the
 * environment, noting which ones came from it. Device, port and identifier are handled in that
 * order and the first bad variable ends the work, so after an error the values may be partly
 * filled.
 */
#include "cli/commands/explicit_selection.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

#include "cli/commands/station_options.h"
#include "cli/devices/device_selection.h"
#include "cli/shared/quoted.h"
#include "cli/shared/value_options.h"

namespace cli {
namespace {

// A port as the system names one never holds a path separator; a device path does.
bool LooksLikeADevicePath(const std::string& port)
{
    // Both separators count on every system: /dev/hidraw0 is caught by its slash and a Windows
    // path by its backslash, while 1-2 passes.
    return port.find('/') != std::string::npos || port.find('\\') != std::string::npos;
}

std::string PortProblem(const std::string& port, const char* from)
{
    if (!LooksLikeADevicePath(port)) return {};
    return std::string(from) + " takes a USB port as `neld list` shows it, not the device path " + Quoted(port) +
           "; a device is chosen by its path with --device";
}

// The variable's value, or nothing when it is unset or empty.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    // A std::string must not be built from a null pointer, which getenv returns for an unset
    // variable.
    return value != nullptr ? value : "";
}

}  // namespace

std::string PortValueProblem(const CLI::App& app, const std::string& port)
{
    // Asks whether the option was given, not whether the value is empty; a port from NELD_PORT is
    // checked in ApplyEnvironmentDefaults.
    return app.count("--port") != 0 ? PortProblem(port, "--port") : std::string();
}

std::string ApplyEnvironmentDefaults(const CLI::App& app, const SelectionValues& values)
{
    if (app.count("--device") == 0) {
        values.device = Variable("NELD_DEVICE");
        values.station.fromEnvironment.device = !values.device.empty();
        if (!values.device.empty() && !ValueProblem("--device", values.device).empty())
            return "NELD_DEVICE in the environment is not a device path: " + Quoted(values.device);
    }
    if (app.count("--port") == 0) {
        values.station.port = Variable("NELD_PORT");
        values.station.fromEnvironment.port = !values.station.port.empty();
        if (const std::string problem = PortProblem(values.station.port, "NELD_PORT in the environment");
            !problem.empty())
            return problem;
    }
    if (app.count("--id") == 0) {
        const std::string identifier = Variable("NELD_ID");
        // A bad identifier normalises to the empty string, so the raw text is kept to tell it from
        // an unset variable, which is no error.
        values.station.identifier = NormalisedIdentifier(identifier);
        values.station.fromEnvironment.identifier = !identifier.empty();
        if (!identifier.empty() && values.station.identifier.empty())
            return "NELD_ID in the environment is not 24 hex digits: " + Quoted(identifier);
    }
    return {};
}

}  // namespace cli
