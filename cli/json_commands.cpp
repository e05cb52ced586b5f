/*
 * Runs the device listing, the identifier query and the image check, and prints one JSON document
 * for each. Every path prints its document before returning, and the "exit" field carries the same
 * status the function returns. The functions work on shared state: the bound HID library, the
 * packet buffers and the loaded image.
 */
#include "cli/json_commands.h"

#include "cli/exit_codes.h"
#include "cli/failure_reason.h"
#include "cli/json_output.h"
#include "platform/device_port.h"
#include "cli/run_watch.h"
#include "platform/open_file.h"
#include "protocol/Usb_trans.h"
#include "update/Filedata.h"
#include "update/image_shape.h"

namespace cli {
namespace {

// These names are part of the JSON output, so changing one changes what scripts read. Null means
// no fault.
const char* FaultName(ImageFault fault)
{
    switch (fault) {
    case ImageFault::None: return nullptr;
    case ImageFault::TooShort: return "too short";
    case ImageFault::PartialRecord: return "partial record";
    case ImageFault::TooLong: return "too long";
    }
    return nullptr;
}

Json OrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

}  // namespace

int ListDevicesJson(const Console& console)
{
    NeldHidLibrary& library = *BoundLibrary();
    const std::int32_t walked = library.Enumerate();
    // The paths and identities are held in locals before FindTargetDevice runs, so the listing
    // shows the enumeration above whatever that search does to the library.
    const auto listed = library.DevicePaths();
    const auto identities = library.IdentityByPath();
    const std::string target = FindTargetDevice() ? library.CurrentPath() : std::string();
    Json interfaces = Json::array();
    for (const std::string& path : listed) {
        // Throws if a path has no identity, so both must come from the same enumeration.
        const std::string& identity = identities.at(path);
        interfaces.push_back({{"path", path},
                              {"port", OrNull(platform::PortOfDevicePath(path))},
                              {"identity", identity},
                              {"neld", identity == ExpectedIdentity},
                              {"target", path == target}});
    }
    PrintJson(console.out, Json{{"walked", walked}, {"interfaces", interfaces}, {"exit", EXIT_OK}});
    return EXIT_OK;
}

int ReadIdentifierJson(const NeldDevice& device, const Console& console)
{
    // Must exist before the transaction, since the messages and the path below are taken from what
    // it saw during that call.
    const ScopedRunWatch watching;
    if (!Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket)) {
        const RunWatch& watch = watching.watch;
        // Busy is tested before a refused reservation, so it decides the status when both are set.
        // With neither, the failure counts as a device that did not answer.
        const int exitStatus = watch.busy ? EXIT_BUSY : watch.unreserved ? EXIT_CANNOT_RESERVE : EXIT_FAILED;
        const std::string problem = watch.ReservationProblem();
        const std::string message = !problem.empty() ? problem : "no NELD device answered the read-identifier command";
        PrintJson(console.out, JsonError(message, exitStatus));
        return exitStatus;
    }
    const std::string& path = watching.watch.path;
    // The identifier is taken from the shared reply buffer, so no other transaction may come
    // between. The port already known for the device is preferred; the path is consulted only
    // without one.
    PrintJson(console.out, Json{{"id", IdentifierHex(inPacket)},
                                {"path", path},
                                {"port", OrNull(device.port.empty() ? platform::PortOfDevicePath(path) : device.port)},
                                {"exit", EXIT_OK}});
    return EXIT_OK;
}

// A malformed image is still described in full, with EXIT_MALFORMED and the fault's name. Only a
// file that cannot be loaded gives an error document.
int CheckImageJson(const std::string& imageArgument, const Console& console)
{
    if (!LoadImage(platform::FileNameFromArgument(imageArgument))) {
        PrintJson(console.out, JsonError("cannot open " + imageArgument, EXIT_NO_INPUT));
        return EXIT_NO_INPUT;
    }
    // Depends on the load above, as imageLength is shared state and not a result of this function.
    const ImageShape shape = ShapeOf(imageLength);
    const int exitStatus = shape.WellFormed() ? EXIT_OK : EXIT_MALFORMED;
    // May be null, and is tested below because a Json string cannot be built from a null character
    // pointer.
    const char* fault = FaultName(shape.fault);
    PrintJson(console.out, Json{{"file", imageArgument},
                                {"size", imageLength},
                                {"records", shape.records},
                                {"groups", shape.groups},
                                {"wellFormed", shape.WellFormed()},
                                {"fault", fault ? Json(fault) : Json(nullptr)},
                                {"exit", exitStatus}});
    return exitStatus;
}

}  // namespace cli
