// The device handles CreateFileA hands out: each is one use of a kept node,
// exclusive for share mode 0, and gives that use back with CloseHandle.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/linux/kept_node.h"
#include "platform/win_types.h"

namespace platform::linuxhost {

// A handle to `node`. Share mode 0 asks for exclusive use and fails while any
// other handle, of this or another program, holds the node; any other share
// mode fails only against an exclusive holder.
HANDLE OpenDeviceHandle(std::shared_ptr<KeptNode> node, DWORD shareMode);

// The node behind an open handle; null for anything else.
KeptNode* NodeOf(HANDLE handle);

BOOL CloseDeviceHandle(HANDLE handle);

std::size_t OpenDeviceHandles();

}  // namespace platform::linuxhost
