// Windows' own CNG (bcrypt.dll, there since Vista) computes the digest, through
// the calls Vista already has.
#include <windows.h>
#include <bcrypt.h>

#include "host/digests.h"

namespace host {
namespace {

// NTSTATUS is signed, and warnings and errors have the top bit set, so they are negative; zero and
// above are success and information.
bool Succeeded(NTSTATUS status) { return status >= 0; }

class AlgorithmProvider {
public:
    AlgorithmProvider() { opened_ = Succeeded(BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr, 0)); }
    ~AlgorithmProvider()
    {
        // Only a provider that did open is closed.
        if (opened_) BCryptCloseAlgorithmProvider(handle_, 0);
    }
    AlgorithmProvider(const AlgorithmProvider&) = delete;
    AlgorithmProvider& operator=(const AlgorithmProvider&) = delete;
    bool Opened() const { return opened_; }
    BCRYPT_ALG_HANDLE Get() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
    bool opened_ = false;
};

// One hash in progress. After BCryptFinishHash it takes no more data, so each digest gets an
// object of its own.
class HashObject {
public:
    explicit HashObject(BCRYPT_ALG_HANDLE algorithm)
    {
        created_ = Succeeded(BCryptCreateHash(algorithm, &handle_, nullptr, 0, nullptr, 0, 0));
    }
    ~HashObject()
    {
        if (created_) BCryptDestroyHash(handle_);
    }
    HashObject(const HashObject&) = delete;
    HashObject& operator=(const HashObject&) = delete;
    bool Created() const { return created_; }
    BCRYPT_HASH_HANDLE Get() const { return handle_; }

private:
    BCRYPT_HASH_HANDLE handle_ = nullptr;
    bool created_ = false;
};

}  // namespace

// Any CNG step that fails gives nothing, so a caller cannot mistake a zeroed or half-made digest
// for a real one.
std::optional<Sha256Digest> Sha256(const std::uint8_t* bytes, std::size_t length)
{
    // Declared before the hash and so destroyed after it: a hash must be destroyed before the
    // provider it came from is closed. Swapping the two would break that order.
    const AlgorithmProvider algorithm;
    if (!algorithm.Opened()) return std::nullopt;
    const HashObject hash(algorithm.Get());
    if (!hash.Created()) return std::nullopt;
    // An image is at most 130000 bytes, well within one call's ULONG.
    if (!Succeeded(BCryptHashData(hash.Get(), const_cast<PUCHAR>(bytes), static_cast<ULONG>(length), 0)))
        return std::nullopt;
    Sha256Digest digest{};
    // The length passed must be exactly that of the hash, 32 bytes for SHA-256, or the call fails.
    if (!Succeeded(BCryptFinishHash(hash.Get(), digest.data(), static_cast<ULONG>(digest.size()), 0)))
        return std::nullopt;
    return digest;
}

}  // namespace host
