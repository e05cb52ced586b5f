// Windows' own CNG (bcrypt.dll, there since Vista) computes the digest, through
// the calls Vista already has.
#include <windows.h>
#include <bcrypt.h>

#include "host/digests.h"

namespace host {
namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

class AlgorithmProvider {
public:
    AlgorithmProvider() { opened_ = Succeeded(BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr, 0)); }
    ~AlgorithmProvider()
    {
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

struct Sha256Hasher::State {
    AlgorithmProvider algorithm;
    HashObject hash{algorithm.Get()};
    bool good = algorithm.Opened() && hash.Created();
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {}
Sha256Hasher::~Sha256Hasher() = default;

void Sha256Hasher::Add(const std::uint8_t* bytes, std::size_t length)
{
    // A part at most one ULONG long at a time, so any length is hashed whole.
    constexpr std::size_t kLargestPart = 1U << 30;
    while (state_->good && length > 0) {
        const std::size_t part = length < kLargestPart ? length : kLargestPart;
        state_->good = Succeeded(BCryptHashData(state_->hash.Get(), const_cast<PUCHAR>(bytes), static_cast<ULONG>(part), 0));
        bytes += part;
        length -= part;
    }
}

std::optional<Sha256Digest> Sha256Hasher::Finish()
{
    Sha256Digest digest{};
    if (!state_->good ||
        !Succeeded(BCryptFinishHash(state_->hash.Get(), digest.data(), static_cast<ULONG>(digest.size()), 0)))
        return std::nullopt;
    state_->good = false;
    return digest;
}

}  // namespace host
