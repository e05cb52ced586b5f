/*
 * Turns hidapi's node list into interface paths, filtering by directory and node name, then
 * building each path from the name and the device's IDs.
 */
#include "platform/linux/interface_snapshot.h"

#include <set>

#include "platform/linux/device_path.h"

namespace platform::linuxhost {

std::vector<std::string> InterfacePaths(const std::vector<HidNodeInfo>& nodes, const std::string& nodeDirectory)
{
    // The trailing slash keeps a sibling such as /dev2/hidraw0 from matching the directory /dev.
    const std::string prefix = nodeDirectory + "/";
    std::vector<std::string> paths;
    std::set<std::string> seen;
    for (const HidNodeInfo& info : nodes) {
        if (info.path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string node = info.path.substr(prefix.size());
        // A node CreateFileA could not map back is no use to anyone.
        if (!IsHidrawNodeName(node) || !seen.insert(node).second) continue;
        paths.push_back(DevicePathOf(node, info.vendorId, info.productId));
    }
    return paths;
}

}  // namespace platform::linuxhost
