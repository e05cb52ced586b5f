// The command codes of the device's firmware, as a report carries them in
// bytes 4-5: the device model acts on them, the scripted world counts them.
#pragma once

#include <cstdint>

namespace sim::firmware {

inline constexpr std::uint16_t kBlock = 1;
inline constexpr std::uint16_t kGroupEnd = 2;
inline constexpr std::uint16_t kHeader = 3;
inline constexpr std::uint16_t kReadId = 4;
inline constexpr std::uint16_t kStart = 5;

}  // namespace sim::firmware
