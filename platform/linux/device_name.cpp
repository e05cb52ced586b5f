/*
 * Shows a hidraw interface path as its /dev node, any other text unchanged.
 */
#include "platform/device_name.h"

#include "platform/linux/device_path.h"

namespace platform {

std::string DeviceDisplayName(const std::string& path)
{
    const auto node = linuxhost::NodeOfDevicePath(path);
    return node ? "/dev/" + *node : path;
}

}  // namespace platform
