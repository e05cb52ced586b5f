// SHA-256 of a byte range, from the system's cryptographic library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace host {

inline constexpr std::size_t SHA256_SIZE = 32;
using Sha256Digest = std::array<std::uint8_t, SHA256_SIZE>;

// Empty when the library could not compute it.
std::optional<Sha256Digest> Sha256(const std::uint8_t* bytes, std::size_t length);

// The digest as 64 lower-case hex digits.
std::string Sha256Hex(const Sha256Digest& digest);

}  // namespace host
