// `neld list`: one enumeration, and the target marked from that same view,
// so the marked line is always the one the lookup would pick now.
#include "cli/commands.h"

#include "cli/exit_codes.h"
#include "cli/failure_reason.h"
#include "platform/backend.h"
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
    DWORD holder = 0;
    const HANDLE reservation = platform::ReserveDevice(hid.path.c_str(), &holder);
    if (reservation != INVALID_HANDLE_VALUE) {
        platform::ReleaseDevice(reservation);
        return "";
    }
    const DWORD error = platform::GetLastError();
    return error == ERROR_BUSY ? BusyText(holder) : "cannot be reserved: " + platform::ErrorText(error);
}

// Joins the library's paths, identities and open errors into one list, in the order of the paths.
// It needs a finished enumeration, and an identity for each path, since at() throws without one.
std::vector<ListedInterface> ListedView(const NeldHidLibrary& library)
{
    std::vector<ListedInterface> listed;
    const auto& errors = library.OpenErrors();
    for (const std::string& path : library.DevicePaths()) {
        const auto error = errors.find(path);
        // A path with no entry among the errors was opened, which ERROR_SUCCESS stands for.
        listed.push_back({path, library.IdentityByPath().at(path),
                          error != errors.end() ? error->second : static_cast<DWORD>(ERROR_SUCCESS)});
    }
    return listed;
}

}  // namespace

int ListDevices(const Console& console, const std::string& restrictedPath)
{
    NeldHidLibrary& library = *BoundLibrary();
    const std::int32_t walked = library.Enumerate();
    const std::vector<ListedInterface> listed = ListedView(library);
    std::string target;
    for (const ListedInterface& hid : listed) {
        if (!restrictedPath.empty() && hid.path != restrictedPath) continue;
        if (hid.identity == ExpectedIdentity) {
            target = hid.path;
            break;
        }
    }

    std::fprintf(console.out, "%d HID interface%s walked, %zu listed\n", walked, walked == 1 ? "" : "s",
                 listed.size());
    for (const ListedInterface& hid : listed) {
        const std::string obstacle = Obstacle(hid);
        const std::string port = platform::PortOfDevicePath(hid.path);
        std::fprintf(console.out, "%s %s%s%s  \"%s\"%s%s%s\n", hid.path == target ? "*" : " ", hid.path.c_str(),
                     port.empty() ? "" : "  port ", port.c_str(), hid.identity.c_str(), obstacle.empty() ? "" : " (",
                     obstacle.c_str(), obstacle.empty() ? "" : ")");
    }
    if (!target.empty()) {
        std::fprintf(console.out, "* target device\n");
    } else {
        std::fprintf(console.err, "neld: no NELD device found\n%s", ExplainListed(listed).c_str());
    }
    return EXIT_OK;
}

}  // namespace cli
