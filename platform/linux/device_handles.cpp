/*
 * Turns a successful claim on a kept node into a handle that later releases it with the same
 * exclusivity.
 */
#include "platform/linux/device_handles.h"

namespace platform::linuxhost {

std::unique_ptr<DeviceHandle> ClaimNode(std::shared_ptr<KeptNode> node, DWORD shareMode)
{
    const bool exclusive = shareMode == 0;
    if (node == nullptr || !node->Claim(exclusive)) return nullptr;
    return std::make_unique<DeviceHandle>(std::move(node), exclusive);
}

}  // namespace platform::linuxhost
