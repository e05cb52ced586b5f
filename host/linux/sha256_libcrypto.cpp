// OpenSSL's libcrypto computes the digest.
#include <openssl/evp.h>

#include "host/digests.h"

namespace host {

struct Sha256Hasher::State {
    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, ContextFree> context{EVP_MD_CTX_new()};
    bool good = context != nullptr && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {}
Sha256Hasher::~Sha256Hasher() = default;

void Sha256Hasher::Add(const std::uint8_t* bytes, std::size_t length)
{
    if (state_->good) state_->good = EVP_DigestUpdate(state_->context.get(), bytes, length) == 1;
}

std::optional<Sha256Digest> Sha256Hasher::Finish()
{
    Sha256Digest digest{};
    unsigned int size = 0;
    if (!state_->good || EVP_DigestFinal_ex(state_->context.get(), digest.data(), &size) != 1 || size != SHA256_SIZE)
        return std::nullopt;
    state_->good = false;
    return digest;
}

}  // namespace host
