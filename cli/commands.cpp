#include "cli/commands.h"

#include "cli/exit_codes.h"
#include "cli/image_report.h"
#include "platform/device_port.h"
#include "cli/progress_display.h"
#include "platform/denied_devices.h"
#include "protocol/Usb_trans.h"
#include "update/Filedata.h"
#include "update/image_shape.h"
#include "update/update_sequencer.h"

namespace cli {
namespace {

constexpr const char* kUdevRule = "packaging/linux/70-neld-updater.rules";

// A device the user may not open looks like no device at all; say so.
void ExplainDeniedDevices(const Console& console)
{
    const std::vector<std::string> denied = platform::DeniedDeviceNodes();
    for (const std::string& node : denied)
        std::fprintf(console.err, "neld: %s could not be opened: permission denied\n", node.c_str());
    if (!denied.empty())
        std::fprintf(console.err, "neld: install the udev rule %s (see the README) and plug the device in again\n",
                     kUdevRule);
}

int CannotOpen(const std::string& shownName, const Console& console)
{
    std::fprintf(console.err, "neld: cannot open %s\n", shownName.c_str());
    return EXIT_NO_INPUT;
}

// The reason check gives, told of the whole file: a load of a long one holds
// only its first bytes.
void ExplainMalformedImage(const std::string& shownName, std::uint64_t fileSize, const Console& console)
{
    std::fprintf(console.err, "neld: %s: %s\n", shownName.c_str(), ImageFaultReason(ShapeOf(fileSize)).c_str());
}

}  // namespace

const char* DescribeUpdateResult(unsigned code)
{
    switch (code) {
    case 0: return "update succeeded";
    case ERR_START: return "the device did not confirm the start command (no device found?)";
    case ERR_HEADER: return "the device did not confirm the header";
    case ERR_BLOCK: return "the device did not confirm a data block";
    case ERR_GROUP_END: return "the device did not confirm a group end";
    case ERR_IMAGE: return "the image is not well-formed; nothing was sent";
    default: return "unknown result";
    }
}

int ListDevices(const Console& console)
{
    NeldHidLibrary& library = *BoundLibrary();
    const std::int32_t walked = library.Enumerate();
    const auto listed = library.DevicePaths();
    const auto identities = library.IdentityByPath();
    const std::string target = FindTargetDevice() ? library.CurrentPath() : std::string();

    std::fprintf(console.out, "%d HID interface%s walked, %zu listed\n", walked, walked == 1 ? "" : "s",
                 listed.size());
    for (const std::string& path : listed) {
        const std::string port = platform::PortOfDevicePath(path);
        std::fprintf(console.out, "%s %s  \"%s\"%s%s\n", path == target ? "*" : " ", path.c_str(),
                     identities.at(path).c_str(), port.empty() ? "" : "  port ", port.c_str());
    }
    if (!target.empty()) std::fprintf(console.out, "* target device\n");
    ExplainDeniedDevices(console);
    return EXIT_OK;
}

int ReadIdentifier(const Console& console)
{
    const std::uint16_t seq = NextSequenceNumber();
    if (!Transaction(CMD_READ_ID, seq, outPacket, inPacket)) {
        std::fprintf(console.err, "neld: no NELD device answered the read-identifier command\n");
        ExplainDeniedDevices(console);
        return EXIT_FAILED;
    }
    for (std::size_t i = 0; i < IDENTIFIER_SIZE; ++i) std::fprintf(console.out, "%02X", inPacket[PACKET_IDENTIFIER + i]);
    std::fputc('\n', console.out);
    return EXIT_OK;
}

int CheckImage(const std::u16string& fileName, const std::string& shownName, const Console& console)
{
    std::uint64_t fileSize = 0;
    if (!LoadImage(fileName, fileSize)) return CannotOpen(shownName, console);
    const ImageShape shape = ShapeOf(fileSize);
    std::fprintf(console.out, "%s\n", DescribeImage(shownName, shape).c_str());
    if (shape.WellFormed()) {
        std::fprintf(console.out, "well-formed\n");
        return EXIT_OK;
    }
    std::fprintf(console.out, "%s\n", ImageFaultReason(shape).c_str());
    return EXIT_MALFORMED;
}

int UpdateDevice(const std::u16string& fileName, const std::string& shownName, const Console& console)
{
    std::uint64_t fileSize = 0;
    if (!LoadImage(fileName, fileSize)) return CannotOpen(shownName, console);
    ProgressDisplay progress(console.err, console.errIsTerminal);
    const std::uint8_t code = RunUpdate([] {}, [&progress](int percent) { progress.Show(percent); });
    progress.Finish();
    if (code != 0) ExplainDeniedDevices(console);
    std::fprintf(code == 0 ? console.out : console.err, "%s: %s (code 0x%02X)\n", code == 0 ? "neld" : "neld: error",
                 DescribeUpdateResult(code), code);
    if (code == ERR_IMAGE) ExplainMalformedImage(shownName, fileSize, console);
    return code;
}

}  // namespace cli
