#include "platform/linux/uevent_text.h"

namespace platform::linuxhost {
namespace {

// HID_ID as hid-core writes it: "%04X:%08X:%08X".
constexpr std::size_t kBusDigits = 4;
constexpr std::size_t kIdDigits = 8;
constexpr char kFieldSeparator = ':';
constexpr std::size_t kHidIdLength = kBusDigits + 1 + kIdDigits + 1 + kIdDigits;
constexpr std::uint32_t kLargestId = 0xFFFF;
constexpr unsigned kBitsPerDigit = 4;

std::optional<unsigned> UpperHexDigit(char c)
{
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// Exactly `digits` upper-case hex digits from `at`: no sign, blank or prefix.
std::optional<std::uint32_t> HexField(const std::string& text, std::size_t at, std::size_t digits)
{
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        const std::optional<unsigned> digit = UpperHexDigit(text[i]);
        if (!digit) return std::nullopt;
        value = (value << kBitsPerDigit) | *digit;
    }
    return value;
}

}  // namespace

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
    constexpr std::size_t vendorAt = kBusDigits + 1;
    constexpr std::size_t productAt = vendorAt + kIdDigits + 1;
    if (text.size() != kHidIdLength || text[vendorAt - 1] != kFieldSeparator || text[productAt - 1] != kFieldSeparator)
        return std::nullopt;
    const std::optional<std::uint32_t> bus = HexField(text, 0, kBusDigits);
    const std::optional<std::uint32_t> vendor = HexField(text, vendorAt, kIdDigits);
    const std::optional<std::uint32_t> product = HexField(text, productAt, kIdDigits);
    if (!bus || !vendor || !product || *vendor > kLargestId || *product > kLargestId) return std::nullopt;
    return HidId{*bus, static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*product)};
}

}  // namespace platform::linuxhost
