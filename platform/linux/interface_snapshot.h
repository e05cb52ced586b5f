// The present hidraw interfaces, as the paths one device-information set holds.
#pragma once

#include <string>
#include <vector>

#include "platform/linux/hidapi_calls.h"

namespace platform::linuxhost {

// The interface path of every node in `nodes` that lies directly in
// `nodeDirectory`, each node once (hidapi lists a node once per top-level
// collection), in hidapi's order.
std::vector<std::string> InterfacePaths(const std::vector<HidNodeInfo>& nodes, const std::string& nodeDirectory);

}  // namespace platform::linuxhost
