// What the HID.DLL entry points of the hidraw backend do with the kept node
// behind a handle: the two strings from sysfs, feature reports by ioctl.
#pragma once

#include <string>

#include "platform/linux/kept_node.h"
#include "platform/win_types.h"

namespace platform::linuxhost {

// The length is in bytes, as on Windows; wchar_t is 4 of them here. A null
// node is a handle that is not ours.
BOOLEAN RequestString(const KeptNode* node, std::string HidrawNode::*which, PVOID buffer, ULONG bufferLength);
BOOLEAN GetFeatureReport(KeptNode* node, PVOID report, ULONG reportLength);
BOOLEAN SetFeatureReport(KeptNode* node, PVOID report, ULONG reportLength);

}  // namespace platform::linuxhost
