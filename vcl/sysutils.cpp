/*
 * Builds hexadecimal text digit by digit, lowest first.
 */
#include "vcl/sysutils.h"

#include <cstdint>

namespace vcl {

std::string IntToHex(int value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    constexpr unsigned kBitsPerDigit = 4;
    constexpr std::uint32_t kDigitMask = 0xF;

    // Unsigned, so that shifting brings in zeros and the loop ends: -1 gives FFFFFFFF.
    std::uint32_t rest = static_cast<std::uint32_t>(value);
    std::string text;
    // Tested last, so 0 still yields one digit.
    do {
        text.insert(text.begin(), kDigits[rest & kDigitMask]);
        rest >>= kBitsPerDigit;
    } while (rest != 0);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

}  // namespace vcl
