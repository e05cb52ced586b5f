// Why a NELD device could not be opened, for front ends to explain: the core
// only sees a failed open ("Unknown device"), which on Linux is most often a
// missing udev rule.
#pragma once

#include <string>

#include "platform/denied_devices.h"

namespace platform {
namespace linuxhost {
void RecordDeniedNode(const std::string& node);
void ClearDeniedNodes();
}  // namespace linuxhost

}  // namespace platform
