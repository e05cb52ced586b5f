// Interface paths in the Windows form, so that the core's case-sensitive
// "vid_0912&pid_a077" filter applies to Linux devices unchanged:
//   \\?\hid#vid_0912&pid_a077#hidraw3#{4d1e55b2-f16f-11cf-88cb-001111000030}
// and the hidraw node each one names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::linuxhost {

// True for "hidraw" followed by a decimal number as the kernel writes it.
bool IsHidrawNodeName(const std::string& name);

// The interface path of node `node` (e.g. "hidraw3") of the given device.
std::string DevicePathOf(const std::string& node, std::uint16_t vendorId, std::uint16_t productId);

// The node name in a path that DevicePathOf could have built; nothing for any
// other text, so no path can reach outside the node directory.
std::optional<std::string> NodeOfDevicePath(const std::string& path);

}  // namespace platform::linuxhost
