/*
 * Turns each byte into two hex digits, high half first, so 0x0A gives "0a".
 */
#include "host/digests.h"

namespace host {

std::string Sha256Hex(const Sha256Digest& digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

}  // namespace host
