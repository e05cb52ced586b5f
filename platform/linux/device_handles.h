// What a device handle of CreateFileA stands for: one use of a kept node,
// exclusive for share mode 0, given back when the handle closes.
#pragma once

#include <memory>

#include "platform/linux/kept_node.h"
#include "platform/win_types.h"

namespace platform::linuxhost {

class DeviceHandle {
public:
    DeviceHandle(std::shared_ptr<KeptNode> node, bool exclusive) : node_(std::move(node)), exclusive_(exclusive) {}
    ~DeviceHandle() { node_->Release(exclusive_); }
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;

    KeptNode* node() const { return node_.get(); }

private:
    const std::shared_ptr<KeptNode> node_;
    const bool exclusive_;
};

// A use of `node`, or null. Share mode 0 asks for exclusive use and fails
// while any other handle, of this or another program, holds the node; any
// other share mode fails only against an exclusive holder.
std::unique_ptr<DeviceHandle> ClaimNode(std::shared_ptr<KeptNode> node, DWORD shareMode);

}  // namespace platform::linuxhost
