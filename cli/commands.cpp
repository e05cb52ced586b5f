/*
 * Runs the read-identifier, check and update commands, writing each result to the console and
 * returning an exit status. An update loads the file into the shared image buffer, hands control
 * to RunUpdate with progress and stop callbacks, and then reports an interruption, a failure with
 * its reasons, or success. LoadImage has to come first, because the step count is taken from
 * imageLength.
 */
#include "cli/commands.h"

#include <chrono>

#include "cli/exit_codes.h"
#include "cli/image_report.h"
#include "cli/progress_display.h"
#include "cli/failure_reason.h"
#include "cli/stop_request.h"
#include "platform/terminal.h"
#include "protocol/Usb_trans.h"
#include "update/Filedata.h"
#include "update/image_shape.h"
#include "update/update_sequencer.h"

namespace cli {
namespace {

// Steps of a successful update of an image of `length` bytes: start, header, blocks and group ends.
unsigned StepsOf(std::uint32_t length)
{
    const ImageShape shape = ShapeOf(length);
    // Start and header are the fixed 2; a shape with records 10 and groups 2 would give 2 + 10 + 2
    // = 14. A malformed image gives 0, as none of its steps is sent.
    return shape.WellFormed() ? 2 + shape.records + shape.groups : 0;
}

int Interrupted(const Console& console, unsigned confirmed, unsigned totalSteps)
{
    if (confirmed == 0)
        std::fprintf(console.err, "neld: interrupted before the first step; nothing was sent\n");
    else
        std::fprintf(console.err,
                     "neld: interrupted after step %u of %u; the device holds a partial image, run the update again\n",
                     confirmed, totalSteps);
    return EXIT_INTERRUPTED;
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

int ReadIdentifier(const Console& console, const FailureReasons& reasons)
{
    const std::uint16_t seq = NextSequenceNumber();
    if (!Transaction(CMD_READ_ID, seq, outPacket, inPacket)) {
        // Explain takes the step total of an update; a lone read has none, hence 0.
        std::fprintf(console.err, "neld: no NELD device answered the read-identifier command\n%s",
                     reasons.Explain(0).c_str());
        return ReservationStatus(EXIT_FAILED, reasons);
    }
    // Two digits are printed for each byte, leading zero included, so 0x0A comes out as 0A and the
    // text has a fixed length.
    for (std::size_t i = 0; i < IDENTIFIER_SIZE; ++i) std::fprintf(console.out, "%02X", inPacket[PACKET_IDENTIFIER + i]);
    std::fputc('\n', console.out);
    return EXIT_OK;
}

int CheckImage(const std::u16string& fileName, const std::string& shownName, const Console& console)
{
    std::uint64_t fileSize = 0;
    if (!LoadImage(fileName, fileSize)) return CannotOpen(shownName, console);
    // The shape comes from the size of the whole file, not from imageLength, so a file longer than
    // the buffer is not judged by its first bytes.
    const ImageShape shape = ShapeOf(fileSize);
    std::fprintf(console.out, "%s\n", DescribeImage(shownName, shape).c_str());
    if (shape.WellFormed()) {
        std::fprintf(console.out, "well-formed\n");
        return EXIT_OK;
    }
    // Here a malformed image is the answer asked for, so the reason goes to console.out;
    // UpdateDevice sends the same reason to console.err.
    std::fprintf(console.out, "%s\n", ImageFaultReason(shape).c_str());
    return EXIT_MALFORMED;
}

int UpdateDevice(const std::u16string& fileName, const std::string& shownName, const Console& console,
                 const FailureReasons& reasons)
{
    std::uint64_t fileSize = 0;
    if (!LoadImage(fileName, fileSize)) return CannotOpen(shownName, console);
    const unsigned totalSteps = StepsOf(imageLength);
    const auto started = std::chrono::steady_clock::now();
    // The width is asked for through a callback, so a resized terminal can be followed during the
    // run. The steady clock keeps the elapsed time right even if the system time is set meanwhile.
    ProgressDisplay progress(
        console.err, console.errIsTerminal, [&console] { return platform::TerminalColumns(console.err); },
        [started] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); });
    // Must exist before RunUpdate starts, since the run's last callback asks StopRequested whether
    // to go on.
    const StopRequestScope catchStops;
    const std::uint8_t code =
        RunUpdate([] {}, [&progress](int percent) { progress.Show(percent); }, [] { return StopRequested(); });
    // Ends the progress display before any result text, because both can write to console.err.
    progress.Finish();
    // Handled before the general message: DescribeUpdateResult has no case for ERR_STOPPED and
    // would call it an unknown result.
    if (code == ERR_STOPPED) return Interrupted(console, reasons.StepsSent(), totalSteps);
    std::fprintf(code == 0 ? console.out : console.err, "%s: %s (code 0x%02X)\n", code == 0 ? "neld" : "neld: error",
                 DescribeUpdateResult(code), code);
    if (code == ERR_IMAGE) ExplainMalformedImage(shownName, fileSize, console);
    if (code != 0) std::fputs(reasons.Explain(totalSteps).c_str(), console.err);
    // A failed update passes its own result code on as the status, where ReadIdentifier starts
    // from EXIT_FAILED.
    return code == 0 ? EXIT_OK : ReservationStatus(code, reasons);
}

}  // namespace cli
