// OpenSSL's libcrypto computes the digest.
#include <openssl/evp.h>

#include "host/digests.h"

namespace host {

std::optional<Sha256Digest> Sha256(const std::uint8_t* bytes, std::size_t length)
{
    Sha256Digest digest{};
    unsigned int size = 0;
    // EVP_Digest returns 1 on success; the length it reports must also be 32, so a partly filled
    // array is never returned.
    if (EVP_Digest(bytes, length, digest.data(), &size, EVP_sha256(), nullptr) != 1 || size != SHA256_SIZE)
        return std::nullopt;
    return digest;
}

}  // namespace host
