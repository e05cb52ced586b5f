// The device handles CreateFileA hands out: each owns a lock on its hidraw
// node and the hidapi device opened on it, and both go with CloseHandle.
#pragma once

#include <cstddef>
#include <string>

#include "platform/linux/hidapi_calls.h"
#include "platform/win_types.h"

namespace platform::linuxhost {

// Opens `node` (e.g. "/dev/hidraw3"). Share mode 0 asks for exclusive use and
// fails while any other handle, of this or another program, holds the node;
// any other share mode fails only against an exclusive holder. A refusal for
// lack of permission is recorded for DeniedDeviceNodes().
HANDLE OpenDeviceNode(const std::string& node, DWORD shareMode);

// The hidapi device behind an open handle; null for anything else.
HidConnection* ConnectionOf(HANDLE handle);

BOOL CloseDeviceHandle(HANDLE handle);

std::size_t OpenDeviceHandles();

}  // namespace platform::linuxhost
