/*
 * Builds the outcomes of the id and check commands without printing anything. ReadIdentifier asks
 * over the channel and then completes the device's details from what was observed; CheckImage
 * loads the file and judges its shape by size. A malformed image still has its counts in the
 * outcome, because they are stored before the failure is added.
 */
#include "cli/commands/commands.h"

#include "cli/devices/neld_devices.h"
#include "cli/outputs/failure_reason.h"
#include "cli/outputs/image_report.h"
#include "cli/run/image_file.h"
#include "cli/shared/exit_codes.h"
#include "platform/device_port.h"
#include "protocol/Usb_trans.h"
#include "update/Filedata.h"
#include "update/image_shape.h"
#include "update/update_sequencer.h"

namespace cli {
namespace {

// Null stands for no fault, and CheckImage turns it into a JSON null.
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

}  // namespace

RunOutcome ReadIdentifier(Channel& channel, const NeldDevice& device, const std::string& target,
                          const FailureReasons& reasons)
{
    RunOutcome outcome;
    outcome.command = "id";
    const bool answered = AskIdentifier(channel, target) != 0;
    // A reference into the outcome, so the path, port and identifier filled in below reach the
    // caller.
    NeldDevice& read = outcome.device.emplace(device);
    // This has to follow the question, since `reasons` learns the path by observing the channel.
    // The port comes second because it is derived from the path.
    if (read.path.empty()) read.path = reasons.DevicePath();
    if (read.port.empty() && !read.path.empty()) read.port = platform::PortOfDevicePath(read.path);
    if (!answered) {
        // A refusal asked no device, so its own reason is all there is to say.
        outcome.status = ReservationStatus(EXIT_FAILED, reasons);
        if (!reasons.RunRefused()) outcome.reasons.push_back("no NELD device answered the read-identifier command");
        outcome.Add(reasons.Explain(0));
        return outcome;
    }
    // The reply is still in the channel's input packet, so it is taken before anything else is
    // exchanged.
    read.identifier = IdentifierHex(channel.InPacket());
    return outcome;
}

RunOutcome CheckImage(const std::string& imageArgument)
{
    RunOutcome outcome;
    outcome.command = "check";
    ImageFile file;
    if (const std::string problem = LoadImageFile(imageArgument, file); !problem.empty())
        return outcome.Fail(EXIT_NO_INPUT, problem);
    const std::uint64_t fileSize = file.size;
    const ImageShape shape = ShapeOf(fileSize);
    outcome.image = ImageFacts{imageArgument, fileSize, {}};
    const char* fault = FaultName(shape.fault);
    outcome.fields = Json{{"records", shape.records},
                          {"groups", shape.groups},
                          {"well_formed", shape.WellFormed()},
                          {"fault", fault ? Json(fault) : Json(nullptr)}};
    if (!shape.WellFormed()) outcome.Fail(EXIT_MALFORMED, ImageFaultReason(shape));
    return outcome;
}

}  // namespace cli
