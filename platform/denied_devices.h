// Devices the platform refused to open for lack of permission, so that a
// front end can explain a missing device instead of staying silent.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The device nodes (e.g. "/dev/hidraw3") whose open was refused for lack of
// permission since the latest device-information set was created, in the order
// first refused, each once. Empty where the platform has no such notion.
std::vector<std::string> DeniedDeviceNodes();

}  // namespace platform
