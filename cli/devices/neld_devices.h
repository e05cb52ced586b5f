// The NELD devices present now, each with its port and, where asked, its
// identifier, read with one read-ID transaction held to that device alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/shared/neld_device.h"
#include "platform/win_types.h"
#include "protocol/channel.h"

namespace cli {

// The listed interfaces whose identity is the NELD one, in enumeration order;
// with `onlyPath`, that one alone, and no other device is opened.
std::vector<NeldDevice> PresentNeldDevices(Channel& channel, bool readIdentifiers, const std::string& onlyPath = {});

// The device at `path` is the only one `run`'s reports go to (the first NELD
// device when it is empty): the one place the command line holds the lookup
// to a device, for a run and no longer.
template <typename Run>
auto HeldTo(Channel& channel, const std::string& path, Run run)
{
    const ScopedTargetRestriction held(channel, path);
    return run();
}

// Reads the identifier of the device at `path` only; fills `identifier`, or
// `busy` and `holder` when another process of ours has it.
void ReadIdentifierOf(Channel& channel, NeldDevice& device);

// One read-ID transaction held to `path`; 1 when the device answered.
std::uint8_t AskIdentifier(Channel& channel, const std::string& path);

// Whether another process of ours has the device reserved, without any report.
// Returns why a reservation cannot be had: ERROR_SUCCESS when it can, ERROR_BUSY
// when another process of ours holds it, the system's reason otherwise.
DWORD ProbeReservation(NeldDevice& device);

// The identifier in a reply, as `neld id` prints it.
std::string IdentifierHex(const DataUSB_t& reply);

}  // namespace cli
