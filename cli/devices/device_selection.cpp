#include "cli/devices/device_selection.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cli/outputs/failure_reason.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/quoted.h"
#include "platform/device_name.h"
#include "protocol/packet.h"

namespace cli {
namespace {

constexpr std::size_t kIdentifierDigits = 2 * IDENTIFIER_SIZE;

std::string FromVariable(bool given, const char* variable)
{
    return given ? std::string(" (from ") + variable + ")" : std::string();
}

std::string Described(const Selection& selection)
{
    std::string text;
    const auto add = [&text](const char* what, const std::string& value, const std::string& source) {
        if (value.empty()) return;
        text += text.empty() ? "" : ", ";
        text += what + Quoted(value) + source;
    };
    const SelectionSources& sources = selection.fromEnvironment;
    add("path ", selection.device, FromVariable(sources.device, "NELD_DEVICE"));
    add("port ", selection.port, FromVariable(sources.port, "NELD_PORT"));
    add("identifier ", selection.identifier, FromVariable(sources.identifier, "NELD_ID"));
    return text;
}

}  // namespace

std::string NotListedMessage(const Selection& selection)
{
    return "no listed NELD interface has the path " + Quoted(selection.device) +
           FromVariable(selection.fromEnvironment.device, "NELD_DEVICE");
}

bool SelectionMatches(const Selection& selection, const NeldDevice& device)
{
    if (!selection.device.empty() && !platform::SameDevicePath(device.path, selection.device)) return false;
    if (!selection.port.empty() && device.port != selection.port) return false;
    if (!selection.identifier.empty() && device.identifier != selection.identifier) return false;
    return true;
}

std::string NormalisedIdentifier(const std::string& text)
{
    if (text.size() != kIdentifierDigits) return {};
    std::string upper;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

std::string NoMatchMessage(const Selection& selection)
{
    const bool any = selection.device.empty() && !selection.ByStableName();
    return any ? std::string("no NELD device found") : "no NELD device matches " + Described(selection);
}

SelectionResult SelectDevice(Channel& channel, const Selection& selection)
{
    const std::vector<NeldDevice> present = PresentNeldDevices(channel, !selection.identifier.empty(), selection.device);
    if (selection.passedOver) {
        std::set<std::string> stillIn;
        for (const NeldDevice& device : present)
            if (selection.passedOver->count(device.path) != 0) stillIn.insert(device.path);
        *selection.passedOver = stillIn;
    }
    std::vector<NeldDevice> matching;
    for (const NeldDevice& device : present)
        if (SelectionMatches(selection, device) && (!selection.passedOver || selection.passedOver->count(device.path) == 0))
            matching.push_back(device);

    SelectionResult result;
    const bool portsKnown =
        std::any_of(present.begin(), present.end(), [](const NeldDevice& device) { return !device.port.empty(); });
    if (!selection.port.empty() && !present.empty() && !portsKnown) {
        result.exit = EXIT_USAGE;
        result.message = "--port is not supported here: the system tells no USB port for its NELD devices";
        return result;
    }
    if (matching.empty()) {
        result.exit = EXIT_NO_MATCH;
        result.message = NoMatchMessage(selection);
        // A reserved device does not answer for its identifier; it may be the one.
        for (const NeldDevice& device : present) {
            if (!device.busy || !device.identifier.empty()) continue;
            result.exit = EXIT_BUSY;
            result.message += "; " + device.path + " could not be asked, " + BusyText(device.holder);
        }
        return result;
    }
    if (matching.size() > 1 && selection.ByStableName()) {
        result.exit = EXIT_AMBIGUOUS;
        result.message = std::to_string(matching.size()) + " NELD devices match " + Described(selection) + ": ";
        for (std::size_t i = 0; i < matching.size(); ++i) result.message += (i ? ", " : "") + matching[i].path;
        return result;
    }
    // Without a stable name any device will do, so a free one is taken first.
    result.device = matching.front();
    for (const NeldDevice& device : matching) {
        if (!device.busy) {
            result.device = device;
            break;
        }
    }
    result.found = true;
    if (result.device.busy) {
        result.exit = EXIT_BUSY;
        result.message = result.device.path + ": " + BusyText(result.device.holder);
    }
    return result;
}

}  // namespace cli
