/*
 * Picks values out of uevent text by line prefix and parses the HID id strictly.
 */
#include "platform/linux/uevent_text.h"

#include <cstdio>

namespace platform::linuxhost {

std::optional<std::string> UeventValue(const std::string& uevent, const std::string& key)
{
    std::size_t at = 0;
    while (at < uevent.size()) {
        std::size_t end = uevent.find('\n', at);
        if (end == std::string::npos) end = uevent.size();
        // The key holds no newline, so a match lies within this line and the length cannot go
        // below zero.
        if (uevent.compare(at, key.size(), key) == 0) return uevent.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<HidId> ParseHidId(const std::string& text)
{
    unsigned bus = 0, vendor = 0, product = 0;
    char rest = 0;
    // The extra %c catches trailing text, which makes the count 4.
    if (std::sscanf(text.c_str(), "%x:%x:%x%c", &bus, &vendor, &product, &rest) != 3) return std::nullopt;
    if (vendor > 0xFFFF || product > 0xFFFF) return std::nullopt;
    return HidId{bus, static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product)};
}

}  // namespace platform::linuxhost
