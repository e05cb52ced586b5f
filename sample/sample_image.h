// Well-formed update images made up on the spot, for trying the tool out, for
// tests and for benchmarks: a header and `records` block records whose bytes
// follow from their position, so every record differs from its neighbours.
#pragma once

#include <cstdint>
#include <vector>

namespace sample {

inline constexpr std::uint32_t kSampleRecords = 200;

std::vector<std::uint8_t> MakeImage(std::uint32_t records);

}  // namespace sample
