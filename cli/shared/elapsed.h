// How long something has run, in seconds, as outcomes and the history tell it.
#pragma once

#include <chrono>

namespace cli {

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace cli
