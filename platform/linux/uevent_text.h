// The text of a HID device's uevent attribute ("KEY=VALUE" lines) and its
// HID_ID value, as the kernel writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::linuxhost {

// The value of the first line beginning with `key` (which ends in '='), or nothing.
std::optional<std::string> UeventValue(const std::string& uevent, const std::string& key);

struct HidId {
    std::uint32_t bus = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// "0003:00000912:0000A077": bus, vendor and product in upper-case hex, each
// field exactly as wide as the kernel writes it; nothing for a text of any
// other form (a longer field, a sign, a blank, "0x") or an ID past 16 bits.
std::optional<HidId> ParseHidId(const std::string& text);

}  // namespace platform::linuxhost
