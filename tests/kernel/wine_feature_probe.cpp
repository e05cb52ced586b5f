// One read-ID exchange under Wine through the kernel's hidraw node, with the
// core's own HID layer but without its identity check: Wine names the device
// after its USB interface, so neld.exe never takes it as the target, and this
// shows that the feature reports themselves get through.
// Prints the identifier as `neld id` does; exit 0, or 1 with the reason.
#include <cstdio>
#include <string>

#include "cli/devices/neld_devices.h"
#include "platform/backend.h"
#include "protocol/Usb_trans.h"

namespace {

// Far fewer reads than the core's limit: the emulated device echoes on its first.
constexpr unsigned kProbeMaxReads = 100;

int Fail(const std::string& reason)
{
    std::fprintf(stderr, "neld_wine_probe: %s\n", reason.c_str());
    return 1;
}

std::string LastErrorText()
{
    const DWORD error = platform::GetLastError();
    return platform::ErrorText(error) + " (error " + std::to_string(error) + ")";
}

bool AwaitEcho(NeldHidLibrary& library, std::uint16_t seq, DataUSB_t& reply)
{
    for (unsigned reads = 0; reads < kProbeMaxReads; ++reads) {
        platform::Sleep(REPLY_POLL_INTERVAL_MS);
        if (!library.GetFeatureReport(reply)) return false;
        if (EchoOf(reply) == seq) return true;
    }
    return false;
}

}  // namespace

int main()
{
    NeldHidLibrary library;
    if (!library.HidLoaded()) return Fail(std::string(HID_LIBRARY_NAME) + " could not be loaded");
    const std::int32_t walked = library.Enumerate();
    if (!library.Select(0))
        return Fail("no interface path names " + std::string(DEVICE_PATH_FILTER) + " among " +
                    std::to_string(walked) + " HID interfaces");

    DataUSB_t request{};
    const std::uint16_t seq = NextSequenceNumber();
    StampCommand(request, CMD_READ_ID, seq);
    if (!library.SetFeatureReport(request))
        return Fail(library.CurrentPath() + ": the read-ID report was refused: " + LastErrorText());

    DataUSB_t reply{};
    if (!AwaitEcho(library, seq, reply)) {
        if (library.FailedStage() != ReportStage::None)
            return Fail(library.CurrentPath() + ": reading the reply failed: " + LastErrorText());
        return Fail(library.CurrentPath() + ": no echo of sequence number " + std::to_string(seq) + " in " +
                    std::to_string(kProbeMaxReads) + " reads");
    }
    std::printf("%s\n", cli::IdentifierHex(reply).c_str());
    return 0;
}
