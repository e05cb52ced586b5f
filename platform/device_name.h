// How a device is named to a person: the node a Linux user knows it by, the
// interface path elsewhere.
#pragma once

#include <string>

namespace platform {

std::string DeviceDisplayName(const std::string& path);

}  // namespace platform
