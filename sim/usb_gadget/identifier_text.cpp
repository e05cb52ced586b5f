#include "sim/usb_gadget/identifier_text.h"

namespace sim::usb_gadget {
namespace {

constexpr std::size_t kDigitsPerByte = 2;
constexpr unsigned kBitsPerDigit = 4;

std::optional<unsigned> HexDigit(char c)
{
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

std::optional<sim::Identifier> ParseIdentifier(const std::string& text)
{
    sim::Identifier identifier{};
    if (text.size() != kDigitsPerByte * identifier.size()) return std::nullopt;
    for (std::size_t i = 0; i < identifier.size(); ++i) {
        const std::optional<unsigned> high = HexDigit(text[kDigitsPerByte * i]);
        const std::optional<unsigned> low = HexDigit(text[kDigitsPerByte * i + 1]);
        if (!high || !low) return std::nullopt;
        identifier[i] = static_cast<std::uint8_t>((*high << kBitsPerDigit) | *low);
    }
    return identifier;
}

}  // namespace sim::usb_gadget
