#include "platform/linux/device_handles.h"

#include <map>

namespace platform::linuxhost {
namespace {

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

// Handles reach the HidD_* entry points as bare pointers, so every one handed
// out is known here and anything else is refused rather than followed.
std::map<HANDLE, std::unique_ptr<DeviceHandle>>& OpenHandles()
{
    static std::map<HANDLE, std::unique_ptr<DeviceHandle>> handles;
    return handles;
}

}  // namespace

HANDLE OpenDeviceHandle(std::shared_ptr<KeptNode> node, DWORD shareMode)
{
    const bool exclusive = shareMode == 0;
    if (node == nullptr || !node->Claim(exclusive)) return INVALID_HANDLE_VALUE;
    auto device = std::make_unique<DeviceHandle>(std::move(node), exclusive);
    const HANDLE handle = device.get();
    OpenHandles().emplace(handle, std::move(device));
    return handle;
}

KeptNode* NodeOf(HANDLE handle)
{
    const auto it = OpenHandles().find(handle);
    return it != OpenHandles().end() ? it->second->node() : nullptr;
}

BOOL CloseDeviceHandle(HANDLE handle) { return OpenHandles().erase(handle) == 1 ? TRUE : FALSE; }

std::size_t OpenDeviceHandles() { return OpenHandles().size(); }

}  // namespace platform::linuxhost
