// The host's own work in one update of the largest image, with every sleep in
// virtual time: CPU time per step, and the lookups per step from the journal,
// which must be exactly what the lookup rules make them (nothing cached).
// Exits non-zero when the update fails or a count is off.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "sim/world/demo_world.h"
#include "protocol/Usb_trans.h"
#include "sample/sample_image.h"
#include "update/Filedata.h"
#include "update/image_shape.h"
#include "update/update_sequencer.h"

namespace {

constexpr std::uint32_t kRecords = 3713;

// Per step: one lookup for the send and one for the single poll (the demo
// device echoes on its first read). Per lookup: one enumeration, which finds
// the device at the first listed path and so needs no second one; one open
// of that path for its identity, with its two string requests; and one open
// for the report itself.
constexpr unsigned kLookupsPerStep = 2;
constexpr unsigned kEnumerationsPerLookup = 1;
constexpr unsigned kOpensPerLookup = 2;
constexpr unsigned kStringRequestsPerLookup = 2;

bool Check(const char* what, std::size_t counted, std::size_t steps, unsigned perLookup)
{
    const std::size_t expected = steps * kLookupsPerStep * perLookup;
    std::printf("  %-16s %.2f per step (lookup rules: %u)\n", what, static_cast<double>(counted) / steps,
                kLookupsPerStep * perLookup);
    if (counted == expected) return true;
    std::printf("  %s: counted %zu, the rules give %zu\n", what, counted, expected);
    return false;
}

}  // namespace

int main()
{
    sim::ScopedWorld world;
    sim::AddDemoInterfaces(world);
    NeldHidLibrary library;
    BindLibrary(&library);

    const std::vector<std::uint8_t> image = sample::MakeImage(kRecords);
    std::memcpy(imageBuffer, image.data(), image.size());
    imageLength = static_cast<std::uint32_t>(image.size());
    const ImageShape shape = ShapeOf(imageLength);
    const std::size_t steps = 2 + shape.records + shape.groups;
    world.journal.Clear();

    const std::clock_t start = std::clock();
    const std::uint8_t code = RunUpdate([] {}, [](int) {});
    const double cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (code != 0) {
        std::printf("host work: the update failed with code 0x%02X\n", code);
        return 1;
    }

    std::printf("host work per step, %u records, %zu steps, virtual time:\n", kRecords, steps);
    std::printf("  %-16s %.1f us per step\n", "CPU time", cpuSeconds * 1e6 / steps);
    const sim::Journal& journal = world.journal;
    bool ok = Check("enumerations", journal.Count(sim::Call::GetClassDevs), steps, kEnumerationsPerLookup);
    ok = Check("opens", journal.Count(sim::Call::Open), steps, kOpensPerLookup) && ok;
    ok = Check("string requests",
               journal.Count(sim::Call::ManufacturerString) + journal.Count(sim::Call::ProductString), steps,
               kStringRequestsPerLookup) &&
         ok;
    BindLibrary(nullptr);
    return ok ? 0 : 1;
}
