#include "cli/devices/neld_devices.h"

#include "platform/device_port.h"
#include "cli/outputs/failure_reason.h"
#include "platform/backend.h"
#include "protocol/Usb_trans.h"

namespace cli {

std::string IdentifierHex(const DataUSB_t& reply)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = 0; i < IDENTIFIER_SIZE; ++i) {
        const std::uint8_t byte = reply[PACKET_IDENTIFIER + i];
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::uint8_t AskIdentifier(Channel& channel, const std::string& path)
{
    return HeldTo(channel, path, [&channel] {
        return channel.Transaction(CMD_READ_ID, channel.NextSequenceNumber(), channel.OutPacket(), channel.InPacket());
    });
}

void ReadIdentifierOf(Channel& channel, NeldDevice& device)
{
    FailureReasons reasons;
    const ScopedChannelObserver observing(reasons, channel);
    const bool answered = AskIdentifier(channel, device.path) != 0;
    device.identifier = answered ? IdentifierHex(channel.InPacket()) : std::string();
    device.busy = reasons.Busy();
    device.holder = reasons.BusyHolder();
}

DWORD ProbeReservation(NeldDevice& device)
{
    DWORD holder = 0;
    const HANDLE reservation = platform::ReserveDevice(device.path.c_str(), &holder);
    if (reservation != INVALID_HANDLE_VALUE) {
        platform::ReleaseDevice(reservation);
        device.busy = false;
        return ERROR_SUCCESS;
    }
    const DWORD error = platform::GetLastError();
    device.busy = error == ERROR_BUSY;
    device.holder = device.busy ? holder : 0;
    return error;
}

std::vector<NeldDevice> PresentNeldDevices(Channel& channel, bool readIdentifiers, const std::string& onlyPath)
{
    NeldHidLibrary& library = *channel.Library();
    {
        const ScopedListing listing(library, onlyPath);
        library.Enumerate();
    }
    const auto& identities = library.IdentityByPath();
    std::vector<NeldDevice> devices;
    for (const std::string& path : library.DevicePaths()) {
        if (!platform::IsNeldDevice(path, identities.at(path))) continue;
        NeldDevice device;
        device.path = path;
        device.port = platform::PortOfDevicePath(path);
        devices.push_back(device);
    }
    for (NeldDevice& device : devices) {
        if (readIdentifiers) ReadIdentifierOf(channel, device);
        else ProbeReservation(device);
    }
    return devices;
}

}  // namespace cli
