// Why a NELD device could not be opened, for front ends to explain: the core
// only sees a failed open ("Unknown device"), which on Linux is most often a
// missing udev rule.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The device nodes (e.g. "/dev/hidraw3") whose open was refused for lack of
// permission since the latest device-information set was created, in the order
// first refused, each once.
std::vector<std::string> DeniedDeviceNodes();

namespace hidraw {
void RecordDeniedNode(const std::string& node);
void ClearDeniedNodes();
}  // namespace hidraw

}  // namespace platform
