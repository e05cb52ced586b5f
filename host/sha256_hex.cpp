#include "host/digests.h"

namespace host {

std::optional<Sha256Digest> Sha256(const std::uint8_t* bytes, std::size_t length)
{
    Sha256Hasher hasher;
    hasher.Add(bytes, length);
    return hasher.Finish();
}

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
