// Reservations of hidraw nodes among the processes of ours on one machine: an
// exclusive flock on a lock file per node, holding the holder's process ID.
// The lock goes with the process, so a crashed holder never leaves a device
// reserved.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace platform::linuxhost {

inline constexpr const char* RESERVATION_DIRECTORY = "/run/lock";

// Reserves node `node` (e.g. "hidraw3"); the lock file lives in `directory`.
HANDLE ReserveNode(const std::string& directory, const std::string& node, DWORD* holder);
BOOL ReleaseNodeReservation(HANDLE reservation);

}  // namespace platform::linuxhost
