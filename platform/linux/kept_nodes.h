// The hidraw nodes this process keeps open, one descriptor per node. Each
// open checks that the node is still the device that was opened, and opens
// it afresh when it is not: a replugged or renumbered node is never reused.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/linux/kept_node.h"
#include "platform/linux/node_catalog.h"

namespace platform::linuxhost {

class KeptNodes {
public:
    KeptNodes(std::string nodeDirectory, NodeCatalog& catalog);

    // The kept node `name` ("hidraw3"), opened when it is not kept or is no
    // longer the same device; null, with the last error set, when the node
    // cannot be opened.
    std::shared_ptr<KeptNode> Open(const std::string& name);
    // A descriptor of its own on the node of `kept`, for a lock that must
    // not be shared with the kept descriptor; invalid, with the last error
    // set, when the node cannot be opened or is no longer that device.
    UniqueFd OpenOwnDescriptor(const KeptNode& kept) const;
    // Lets go of every kept node not named in `present`.
    void KeepOnly(const std::set<std::string>& present);

    std::size_t Count() const { return kept_.size(); }

private:
    // The check of the node file and of the sysfs device against the kept node.
    std::shared_ptr<KeptNode> OpenChecked(const std::string& name);
    std::shared_ptr<KeptNode> OpenAfresh(const std::string& name, const NodeDescription& description);

    const std::string nodeDirectory_;
    NodeCatalog& catalog_;
    // Handles share a kept node, so one that is let go of here stays open
    // until its last handle closes.
    std::map<std::string, std::shared_ptr<KeptNode>> kept_;
};

}  // namespace platform::linuxhost
