#include "platform/linux/node_catalog.h"

#include <algorithm>

namespace platform::linuxhost {

NodeCatalog::NodeCatalog(std::string sysfsRoot) : sysfs_(std::move(sysfsRoot)) {}

// The class link names the device itself, so a node that still points where
// it pointed is still the device that was described.
NodeDescription NodeCatalog::Describe(const ListedNode& listed)
{
    const auto known = known_.find(listed.name);
    if (known != known_.end() && known->second.description->classLink == listed.classLink)
        return known->second.description;
    std::optional<HidrawNode> described = sysfs_.Describe(listed);
    if (!described) {
        known_.erase(listed.name);
        return nullptr;
    }
    NodeDescription description = std::make_shared<const HidrawNode>(std::move(*described));
    known_[listed.name] = Known{0, description};
    listed_.clear();  // the latest listing no longer says what is present
    return description;
}

// An entry the listing saw before is the same entry, and so the same device.
NodeDescription NodeCatalog::Listed(const ClassEntry& entry)
{
    const auto known = known_.find(entry.name);
    if (known != known_.end() && known->second.classEntry == entry.inode && entry.inode != 0)
        return known->second.description;
    NodeDescription description = Current(entry.name);
    if (description != nullptr) known_[entry.name].classEntry = entry.inode;
    return description;
}

const std::vector<NodeDescription>& NodeCatalog::Present()
{
    std::vector<ClassEntry> entries = sysfs_.List();
    if (!entries.empty() && entries == listed_) return present_;
    std::vector<NodeDescription> present;
    std::map<std::string, Known> stillKnown;
    for (const ClassEntry& entry : entries) {
        NodeDescription description = Listed(entry);
        if (description == nullptr) continue;
        stillKnown[entry.name] = known_[entry.name];
        present.push_back(std::move(description));
    }
    known_ = std::move(stillKnown);
    std::sort(present.begin(), present.end(),
              [](const NodeDescription& a, const NodeDescription& b) { return a->classLink < b->classLink; });
    listed_ = std::move(entries);
    present_ = std::move(present);
    ++generation_;
    return present_;
}

NodeDescription NodeCatalog::Current(const std::string& name)
{
    const std::string link = sysfs_.ClassLink(name);
    if (link.empty()) {
        if (known_.erase(name) != 0) listed_.clear();
        return nullptr;
    }
    return Describe({name, link});
}

}  // namespace platform::linuxhost
