#include "platform/linux/node_catalog.h"

namespace platform::linuxhost {

NodeCatalog::NodeCatalog(std::string sysfsRoot) : sysfs_(std::move(sysfsRoot)) {}

// The class link names the device itself, so a node that still points where
// it pointed is still the device that was described.
NodeDescription NodeCatalog::Describe(const ListedNode& listed)
{
    const auto known = known_.find(listed.name);
    if (known != known_.end() && known->second->classLink == listed.classLink) return known->second;
    std::optional<HidrawNode> described = sysfs_.Describe(listed);
    if (!described) {
        known_.erase(listed.name);
        return nullptr;
    }
    NodeDescription description = std::make_shared<const HidrawNode>(std::move(*described));
    known_[listed.name] = description;
    return description;
}

std::vector<NodeDescription> NodeCatalog::Present()
{
    std::vector<NodeDescription> present;
    std::map<std::string, NodeDescription> stillKnown;
    for (const ListedNode& listed : sysfs_.List()) {
        NodeDescription description = Describe(listed);
        if (description == nullptr) continue;
        stillKnown[listed.name] = description;
        present.push_back(std::move(description));
    }
    known_ = std::move(stillKnown);
    return present;
}

NodeDescription NodeCatalog::Current(const std::string& name)
{
    const std::string link = sysfs_.ClassLink(name);
    if (link.empty()) {
        known_.erase(name);
        return nullptr;
    }
    return Describe({name, link});
}

}  // namespace platform::linuxhost
