// The present hidraw nodes and their descriptions, read from sysfs. A node's
// description is read once for each device it belongs to: a listing of
// nodes already described costs one directory read.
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

    // Every present node that sysfs describes in full, in the order of the
    // sysfs paths of their devices, so that devices keep their places
    // whatever numbers their nodes were given. Valid until the next call.
    const std::vector<NodeDescription>& Present();
    // Changes whenever the present nodes do.
    unsigned Generation() const { return generation_; }
    // The node `name` as it is now; null when it is not there.
    NodeDescription Current(const std::string& name);

private:
    struct Known {
        ino_t classEntry = 0;  // 0: not seen in a listing since it was described
        NodeDescription description;
    };

    NodeDescription Describe(const ListedNode& listed);
    NodeDescription Listed(const ClassEntry& entry);

    HidrawSysfs sysfs_;
    std::map<std::string, Known> known_;
    // The latest listing and what it gave: the same entries give the same nodes.
    std::vector<ClassEntry> listed_;
    std::vector<NodeDescription> present_;
    unsigned generation_ = 0;
};

}  // namespace platform::linuxhost
