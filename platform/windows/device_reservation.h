// Reservations of devices among the processes of ours on one Windows session:
// a named mutex per device path says who holds it, and a small named mapping
// beside it tells the others which process that is.
#pragma once

#include "platform/win_types.h"

namespace platform::win32 {

HANDLE ReserveDevicePath(LPCSTR path, DWORD* holder);
BOOL ReleaseDeviceReservation(HANDLE reservation);

}  // namespace platform::win32
