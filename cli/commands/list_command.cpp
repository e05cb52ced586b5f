// `neld list`: one enumeration, and the target marked from that same view:
// the device the selection would take now, or none and why.
#include "cli/commands/commands.h"

#include "cli/devices/device_selection.h"
#include "cli/exit_codes.h"
#include "cli/outputs/failure_reason.h"
#include "platform/backend.h"
#include "platform/device_name.h"
#include "platform/device_port.h"
#include "protocol/Usb_trans.h"

namespace cli {
namespace {

// What keeps a listed interface from being used, in words; empty when nothing does.
std::string Obstacle(const ListedInterface& hid)
{
    if (hid.openError != ERROR_SUCCESS) return OpenProblem(hid.openError, platform::ErrorText(hid.openError));
    if (hid.identity != ExpectedIdentity) return "";
    // Another process of ours may be running an update on it.
    NeldDevice device;
    device.path = hid.path;
    const DWORD error = ProbeReservation(device);
    if (error == ERROR_SUCCESS) return "";
    return device.busy ? BusyText(device.holder) : "cannot be reserved: " + platform::ErrorText(error);
}

std::vector<ListedInterface> ListedView(const NeldHidLibrary& library)
{
    std::vector<ListedInterface> listed;
    const auto& errors = library.OpenErrors();
    for (const std::string& path : library.DevicePaths()) {
        const auto error = errors.find(path);
        listed.push_back({path, library.IdentityByPath().at(path),
                          error != errors.end() ? error->second : static_cast<DWORD>(ERROR_SUCCESS)});
    }
    return listed;
}

Json OrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// The path the selection would take, or empty with `why` said.
std::string TargetOf(Channel& channel, const Selection& selection, const std::vector<ListedInterface>& listed, std::string& why)
{
    if (selection.ByStableName()) {
        const SelectionResult result = SelectDevice(channel, selection);
        if (!result.found) why = result.message;
        return result.found ? result.device.path : std::string();
    }
    for (const ListedInterface& hid : listed) {
        if (!selection.device.empty() && hid.path != selection.device) continue;
        if (hid.identity == ExpectedIdentity) return hid.path;
    }
    why = selection.device.empty() ? "no NELD device found" : NotListedMessage(selection);
    return {};
}

}  // namespace

RunOutcome ListDevices(Channel& channel, const Selection& selection)
{
    RunOutcome outcome;
    outcome.command = "list";
    NeldHidLibrary& library = *channel.Library();
    const std::int32_t walked = library.Enumerate();
    const std::vector<ListedInterface> listed = ListedView(library);
    std::string why;
    const std::string target = TargetOf(channel, selection, listed, why);

    Json interfaces = Json::array();
    for (const ListedInterface& hid : listed) {
        const std::string node = platform::DeviceDisplayName(hid.path);
        interfaces.push_back({{"path", hid.path},
                              {"node", node != hid.path ? Json(node) : Json(nullptr)},
                              {"port", OrNull(platform::PortOfDevicePath(hid.path))},
                              {"identity", hid.identity},
                              {"neld", hid.identity == ExpectedIdentity},
                              {"target", hid.path == target},
                              {"obstacle", OrNull(Obstacle(hid))}});
    }
    outcome.fields = Json{{"walked", walked}, {"interfaces", interfaces}};
    if (target.empty()) {
        outcome.notes = ReasonLines(ExplainListed(listed));
        outcome.notes.insert(outcome.notes.begin(), why);
    }
    return outcome;
}

}  // namespace cli
