// `neld list`: one enumeration, and the target marked from that same view:
// the device the selection would take now, or none and why.
#include "cli/commands/commands.h"

#include "cli/devices/device_selection.h"
#include "cli/outputs/failure_reason.h"
#include "cli/outputs/json_output.h"
#include "cli/shared/exit_codes.h"
#include "platform/backend.h"
#include "platform/device_name.h"
#include "platform/device_port.h"
#include "protocol/Usb_trans.h"

namespace cli {
namespace {

// A listed interface as the list shows it: what keeps it from use, in
// words (empty when nothing does), and whether that is another process of
// ours holding it.
struct Looked {
    ListedInterface hid;
    std::string obstacle;
    bool busy = false;
};

Looked LookAt(const ListedInterface& hid)
{
    Looked looked{hid, {}, false};
    if (hid.openError != ERROR_SUCCESS) {
        looked.obstacle = OpenProblem(hid.openError, platform::ErrorText(hid.openError));
        return looked;
    }
    if (!platform::IsNeldDevice(hid.path, hid.identity)) return looked;
    // Another process of ours may be running an update on it.
    NeldDevice device;
    device.path = hid.path;
    const DWORD error = ProbeReservation(device);
    if (error == ERROR_SUCCESS) return looked;
    looked.busy = device.busy;
    looked.obstacle = device.busy ? BusyText(device.holder) : "cannot be reserved: " + platform::ErrorText(error);
    return looked;
}

std::vector<Looked> ListedView(const NeldHidLibrary& library)
{
    std::vector<Looked> listed;
    const auto& errors = library.OpenErrors();
    for (const std::string& path : library.DevicePaths()) {
        const auto error = errors.find(path);
        listed.push_back(LookAt({path, library.IdentityByPath().at(path),
                                 error != errors.end() ? error->second : static_cast<DWORD>(ERROR_SUCCESS)}));
    }
    return listed;
}

// The path the selection would take, or empty with `why` said. As a run's
// lookup does, it takes the first NELD device that is not busy with another
// process of ours, and stops at one whose reservation the system refuses.
std::string TargetOf(Channel& channel, const Selection& selection, const std::vector<Looked>& listed, std::string& why)
{
    if (selection.ByStableName()) {
        const SelectionResult result = SelectDevice(channel, selection);
        if (result.exit != EXIT_OK) why = result.message;
        return result.exit == EXIT_OK ? result.device.path : std::string();
    }
    const Looked* busy = nullptr;
    for (const Looked& looked : listed) {
        if (!selection.device.empty() && looked.hid.path != selection.device) continue;
        if (!platform::IsNeldDevice(looked.hid.path, looked.hid.identity)) continue;
        if (looked.busy) {
            if (busy == nullptr) busy = &looked;
            continue;
        }
        if (looked.obstacle.empty()) return looked.hid.path;
        why = looked.hid.path + ": " + looked.obstacle;
        return {};
    }
    if (busy != nullptr) why = busy->hid.path + ": " + busy->obstacle;
    else why = selection.device.empty() ? "no NELD device found" : NotListedMessage(selection);
    return {};
}

std::vector<ListedInterface> Interfaces(const std::vector<Looked>& listed)
{
    std::vector<ListedInterface> interfaces;
    for (const Looked& looked : listed) interfaces.push_back(looked.hid);
    return interfaces;
}

}  // namespace

RunOutcome ListDevices(Channel& channel, const Selection& selection)
{
    RunOutcome outcome;
    outcome.command = "list";
    NeldHidLibrary& library = *channel.Library();
    const std::int32_t walked = library.Enumerate();
    const std::vector<Looked> listed = ListedView(library);
    std::string why;
    const std::string target = TargetOf(channel, selection, listed, why);

    Json interfaces = Json::array();
    for (const Looked& looked : listed) {
        const ListedInterface& hid = looked.hid;
        const std::string node = platform::DeviceDisplayName(hid.path);
        interfaces.push_back({{"path", hid.path},
                              {"node", node != hid.path ? Json(node) : Json(nullptr)},
                              {"port", OrNull(platform::PortOfDevicePath(hid.path))},
                              {"identity", hid.identity},
                              {"neld", platform::IsNeldDevice(hid.path, hid.identity)},
                              {"target", hid.path == target},
                              {"obstacle", OrNull(looked.obstacle)}});
    }
    outcome.fields = Json{{"walked", walked}, {"interfaces", interfaces}};
    if (target.empty()) {
        outcome.notes = ExplainListed(Interfaces(listed));
        outcome.notes.insert(outcome.notes.begin(), why);
    }
    return outcome;
}

}  // namespace cli
