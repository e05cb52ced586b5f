// How many NELD devices `--simulate` shows: one, or NELD_SIMULATE_DEVICES of
// them (0 for a world without one, at most MAX_SIMULATED_DEVICES), so
// `update --all` can be tried without hardware. Its workers inherit the
// variable, so each sees the same devices in a world of its own.
#pragma once

#include <optional>
#include <string>

namespace cli {

inline constexpr unsigned MAX_SIMULATED_DEVICES = 64;
inline constexpr const char* SIMULATED_DEVICES_VARIABLE = "NELD_SIMULATE_DEVICES";

// Nothing when the variable holds anything but a count the world can have.
std::optional<unsigned> SimulatedDeviceCount();
std::string SimulatedDeviceCountProblem();

}  // namespace cli
