// The present hidraw nodes and their descriptions, read from sysfs. A node's
// description is read once for each device it belongs to: a listing costs
// one directory read and one link read per node.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/sysfs_hidraw.h"

namespace platform::linuxhost {

using NodeDescription = std::shared_ptr<const HidrawNode>;

class NodeCatalog {
public:
    explicit NodeCatalog(std::string sysfsRoot);

    // Every present node that sysfs describes in full, in listing order.
    std::vector<NodeDescription> Present();
    // The node `name` as it is now; null when it is not there.
    NodeDescription Current(const std::string& name);

private:
    NodeDescription Describe(const ListedNode& listed);

    HidrawSysfs sysfs_;
    std::map<std::string, NodeDescription> known_;
};

}  // namespace platform::linuxhost
