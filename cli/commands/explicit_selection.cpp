#include "cli/commands/explicit_selection.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

#include "cli/devices/device_selection.h"
#include "cli/commands/option_checks.h"
#include "cli/commands/station_options.h"

namespace cli {
namespace {

struct ValueOption {
    const char* name;
    const char* needs;
};

constexpr ValueOption kValueOptions[] = {
    {"--device", "a path (see `neld list`)"},
    {"--port", "a USB port (see `neld list`)"},
    {"--id", "the 24 hex digits `neld id` prints"},
    {"--history", "a file name"},
    {"--trace", "a file name"},
};

std::string& ValueOf(const std::string& option, const SelectionValues& values)
{
    if (option == "--device") return values.device;
    if (option == "--port") return values.station.port;
    if (option == "--id") return values.station.identifier;
    if (option == "--history") return values.station.historyFile;
    return values.trace;
}

// A port as the system names one never holds a path separator; a device path does.
bool LooksLikeADevicePath(const std::string& port)
{
    return port.find('/') != std::string::npos || port.find('\\') != std::string::npos;
}

std::string PortProblem(const std::string& port, const char* from)
{
    if (!LooksLikeADevicePath(port)) return {};
    return std::string(from) + " takes a USB port as `neld list` shows it, not the device path '" + port +
           "'; a device is chosen by its path with --device";
}

// The variable's value, or nothing when it is unset or empty.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::string EmptyValueProblem(const std::string& option)
{
    for (const ValueOption& known : kValueOptions)
        if (option == known.name) return option + " needs " + known.needs + "; an empty one is refused";
    return option + " needs a value; an empty one is refused";
}

std::string ExplicitValueProblem(const CLI::App& app, const SelectionValues& values)
{
    for (const ValueOption& option : kValueOptions)
        if (app.count(option.name) != 0 && ValueOf(option.name, values).empty()) return EmptyValueProblem(option.name);
    if (app.count("--port") != 0) return PortProblem(values.station.port, "--port");
    return {};
}

std::string ApplyEnvironmentDefaults(const CLI::App& app, const SelectionValues& values)
{
    if (app.count("--device") == 0) {
        values.device = Variable("NELD_DEVICE");
        values.station.fromEnvironment.device = !values.device.empty();
        if (!values.device.empty() && !DeviceOptionProblem(values.device).empty())
            return "NELD_DEVICE in the environment is not a device path: '" + values.device + "'";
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
        values.station.identifier = NormalisedIdentifier(identifier);
        values.station.fromEnvironment.identifier = !identifier.empty();
        if (!identifier.empty() && values.station.identifier.empty())
            return "NELD_ID in the environment is not 24 hex digits: '" + identifier + "'";
    }
    return {};
}

}  // namespace cli
