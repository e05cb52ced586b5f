// Milliseconds on the steady clock, for backends that measure deadlines on it.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

inline std::uint64_t SteadyMilliseconds()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace platform
