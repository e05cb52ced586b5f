// A scripted simulated world: plugs and unplugs at times since the run
// started, each plug with the faults its device shows. One event a line:
//   # seconds since the run started, then what happens
//   0.0 plug 1-1
//   0.2 plug 1-2 hang-at 40
//   0.4 plug 1-3 fail-at 30 4 once
//   6.0 unplug 1-1
// plug PORT [id HEX] [hang-at STEP] [fail-at STEP CODE [once]] [vanish-at STEP]
//           [unplug-after-done SECONDS]
// A step is one command of an update, counted from its start command (1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/device/neld_device.h"

namespace sim {

inline constexpr std::size_t SCRIPT_LONGEST_PORT = 32;
inline constexpr unsigned SCRIPT_LARGEST_STEP = 100000;
inline constexpr double SCRIPT_LATEST_SECONDS = 1e6;

struct PlugFaults {
    std::optional<unsigned> hangAt;    // from this step on the device answers nothing
    std::optional<unsigned> failAt;    // from this step on, the first command failing with failCode is refused
    std::uint8_t failCode = 0;         // 1 start, 2 header, 4 block, 8 group end
    bool failOnce = false;             // only the plug's first attempt fails
    std::optional<unsigned> vanishAt;  // unplugged at this step
    std::optional<std::uint64_t> unplugAfterDoneMs;  // taken off this long after an update on it ended
};

struct ScriptEvent {
    enum class Kind { Plug, Unplug };
    std::uint64_t atMs = 0;
    Kind kind = Kind::Plug;
    std::string port;
    std::optional<Identifier> identifier;  // plug: given with `id`
    PlugFaults faults;                     // plug only
};

struct WorldScript {
    std::vector<ScriptEvent> events;  // in time order; equal times in the order written
};

struct ScriptParse {
    WorldScript script;
    std::string problem;  // empty when the whole text was read
    unsigned line = 0;    // where the problem is, from 1
};

ScriptParse ParseWorldScript(const std::string& text);

// What `--simulate station` plays without a script: four ports plugging,
// flashing, one failing, each board taken off once done and plugged again.
extern const char* const BUILT_IN_STATION_SCRIPT;

}  // namespace sim
