// Reservations of hidraw nodes among the processes of ours: a write lock on
// the node itself, owned by an open file description of the reservation's
// own. Every process that can open the node can take it, whatever its user,
// with no shared folder that may be missing; the lock goes with its
// descriptor, so a crashed holder frees the device. It is apart from the
// per-handle flock on the kept descriptor, and only programs that take it
// are kept out: one that opens the node without it is not.
#pragma once

#include "platform/linux/unique_fd.h"
#include "platform/win_types.h"

namespace platform::linuxhost {

// Reserves the node open on `node` (opened for writing, as the lock needs).
// While another holds it: INVALID_HANDLE_VALUE, ERROR_BUSY and its process
// ID in `holder`; any other failure leaves the system's reason as the last
// error.
HANDLE ReserveNode(UniqueFd node, DWORD* holder);
BOOL ReleaseNodeReservation(HANDLE reservation);

}  // namespace platform::linuxhost
