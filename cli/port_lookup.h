// The physical USB port of a listed interface, as the platform tells it.
#pragma once

#include <string>

namespace cli {

// Empty when the platform cannot tell.
std::string PortOf(const std::string& path);

}  // namespace cli
