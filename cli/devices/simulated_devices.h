// How many NELD devices `--simulate` shows: one, or NELD_SIMULATE_DEVICES of
// them (0 for a world without one, at most MAX_SIMULATED_DEVICES), so
// `update --all` can be tried without hardware. Its workers inherit the
// variable, so each sees the same devices in a world of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sim/world/scripted_world.h"

namespace cli {

inline constexpr unsigned MAX_SIMULATED_DEVICES = 64;
inline constexpr const char* SIMULATED_DEVICES_VARIABLE = "NELD_SIMULATE_DEVICES";

// Nothing when the variable holds anything but a count the world can have.
std::optional<unsigned> SimulatedDeviceCount();
std::string SimulatedDeviceCountProblem();

// The world `--simulate` runs in: the script NELD_SIMULATE_SCRIPT names
// (shared with every process of the run), else NELD_SIMULATE_DEVICES demo
// devices where it is set, else with `station` the built-in script, else one.
struct SimulatedWorld {
    sim::ScriptedWorldSetup scripted;
    std::unique_ptr<sim::HidWorld> demo;
    sim::HidWorld* world = nullptr;  // the one in use
    sim::ScriptedWorld* script = nullptr;  // where it plays a script
};

// Empty when made, else the usage error.
std::string MakeSimulatedWorld(SimulatedWorld& made, bool station);

}  // namespace cli
