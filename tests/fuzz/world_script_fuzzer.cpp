// Arbitrary text as a simulated world's script: it is read or refused with a
// line number, never crashes, and what it read plays: events in time order,
// every value within the grammar's bounds, and a world over it that answers
// what is plugged at any time.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "sim/world/scripted_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const sim::ScriptParse parse = sim::ParseWorldScript(text);
    if (!parse.problem.empty()) {
        FUZZ_CHECK(parse.line >= 1 && parse.script.events.empty());
        return 0;
    }
    std::uint64_t latest = 0;
    for (const sim::ScriptEvent& event : parse.script.events) {
        FUZZ_CHECK(event.atMs >= latest);
        latest = event.atMs;
        FUZZ_CHECK(!event.port.empty() && event.port.size() <= sim::SCRIPT_LONGEST_PORT);
        const sim::PlugFaults& faults = event.faults;
        for (const auto& step : {faults.hangAt, faults.failAt, faults.vanishAt})
            if (step) FUZZ_CHECK(*step >= 1 && *step <= sim::SCRIPT_LARGEST_STEP);
        if (faults.failAt) FUZZ_CHECK(faults.failCode == 1 || faults.failCode == 2 || faults.failCode == 4 || faults.failCode == 8);
    }
    sim::ScriptedWorld world(parse.script, std::make_unique<sim::MemoryMarks>(), false);
    for (std::size_t i = 0; i < parse.script.events.size() && i < 64; ++i) {
        const std::uint64_t at = parse.script.events[i].atMs;
        if (at > world.RunMs()) world.clock.Sleep(static_cast<DWORD>(at - world.RunMs()));
        for (const sim::PluggedDevice& plugged : world.Plugged()) FUZZ_CHECK(plugged.plug >= 1 && !plugged.path.empty());
    }
    return 0;
}
