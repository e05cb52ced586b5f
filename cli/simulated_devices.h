// How many NELD devices `--simulate` shows: one, or NELD_SIMULATE_DEVICES of
// them (at most MAX_SIMULATED_DEVICES), so `update --all` can be tried
// without hardware. Its workers inherit the variable, so each sees the same
// devices in a world of its own.
#pragma once

namespace cli {

inline constexpr unsigned MAX_SIMULATED_DEVICES = 64;
inline constexpr const char* SIMULATED_DEVICES_VARIABLE = "NELD_SIMULATE_DEVICES";

unsigned SimulatedDeviceCount();

}  // namespace cli
