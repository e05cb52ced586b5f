/*
 * Hands the device path back unchanged as the name to display.
 */
#include "platform/device_name.h"

namespace platform {

std::string DeviceDisplayName(const std::string& path) { return path; }

}  // namespace platform
