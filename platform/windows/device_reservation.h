// Reservations of devices among the processes of ours on one Windows machine:
// a named mutex per device path in the namespace every session shares, with
// a security descriptor that lets every user open it, so a service, two users
// and a remote session all see each other's runs. A small named mapping
// beside it tells the others which process holds it, where the system lets
// one be made. Only programs that take it are kept out: one that opens the
// device without it is not.
#pragma once

#include "platform/win_types.h"

namespace platform::win32 {

// While another holds it: INVALID_HANDLE_VALUE, ERROR_BUSY and its process ID
// in `holder` (0 when it cannot be told); any other failure leaves the
// system's reason as the last error.
HANDLE ReserveDevicePath(LPCSTR path, DWORD* holder);
BOOL ReleaseDeviceReservation(HANDLE reservation);

}  // namespace platform::win32
