// SHA-256 of a byte range, from the system's cryptographic library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace host {

inline constexpr std::size_t SHA256_SIZE = 32;
using Sha256Digest = std::array<std::uint8_t, SHA256_SIZE>;

// A digest fed piece by piece, for a file read in pieces.
class Sha256Hasher {
public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    void Add(const std::uint8_t* bytes, std::size_t length);
    // Empty when the library could not compute it. Call once.
    std::optional<Sha256Digest> Finish();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Empty when the library could not compute it.
std::optional<Sha256Digest> Sha256(const std::uint8_t* bytes, std::size_t length);

// The digest as 64 lower-case hex digits.
std::string Sha256Hex(const Sha256Digest& digest);

}  // namespace host
