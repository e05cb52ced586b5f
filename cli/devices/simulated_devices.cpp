#include "cli/devices/simulated_devices.h"

#include <cstdlib>

#include "cli/shared/quoted.h"
#include "sim/world/demo_world.h"

namespace cli {
namespace {

constexpr unsigned kDefaultCount = 1;
constexpr int kDecimal = 10;

std::string Value()
{
    const char* text = std::getenv(SIMULATED_DEVICES_VARIABLE);
    return text != nullptr ? text : "";
}

}  // namespace

std::optional<unsigned> SimulatedDeviceCount()
{
    const std::string text = Value();
    if (text.empty()) return kDefaultCount;
    // Digits only: strtoul would take a sign or blanks.
    if (text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const unsigned long count = std::strtoul(text.c_str(), nullptr, kDecimal);
    if (count > MAX_SIMULATED_DEVICES) return std::nullopt;
    return static_cast<unsigned>(count);
}

std::string SimulatedDeviceCountProblem()
{
    return std::string(SIMULATED_DEVICES_VARIABLE) + " in the environment takes a number of NELD devices from 0 to " +
           std::to_string(MAX_SIMULATED_DEVICES) + ", not " + Quoted(Value());
}

std::string MakeSimulatedWorld(SimulatedWorld& made, bool station)
{
    // A count of devices asked for is a world of that many, for the station too.
    const bool builtIn = station && std::getenv(SIMULATED_DEVICES_VARIABLE) == nullptr;
    made.scripted = sim::MakeScriptedWorld(builtIn ? sim::BUILT_IN_STATION_SCRIPT : nullptr);
    if (!made.scripted.problem.empty()) return made.scripted.problem;
    if (made.scripted.world != nullptr) {
        made.world = made.script = made.scripted.world.get();
        return {};
    }
    const std::optional<unsigned> count = SimulatedDeviceCount();
    if (!count) return SimulatedDeviceCountProblem();
    made.demo = std::make_unique<sim::HidWorld>();
    sim::MakeDemoWorld(*made.demo, *count);
    made.world = made.demo.get();
    return {};
}

}  // namespace cli
