#include "sim/world/demo_world.h"

#include <algorithm>
#include <string>

namespace sim {

void AddDemoInterfaces(HidWorld& world)
{
    world.AddOther("\\\\?\\hid#vid_046d&pid_c077#7&2f9c1e6&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                   L"Logitech", L"USB Optical Mouse");
    world.AddNeld(std::make_shared<sim::NeldDevice>(kDemoIdentifier));
    world.AddOther("\\\\?\\hid#vid_413c&pid_2107#7&3a1b2c9&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                   L"Dell", L"Dell USB Entry Keyboard");
}

void MakeDemoWorld(HidWorld& world)
{
    AddDemoInterfaces(world);
    world.clock.realTime = true;
    world.clock.recording = false;
    world.journal.recording = false;
}

void MakeDemoWorld(HidWorld& world, unsigned neldDevices)
{
    MakeDemoWorld(world);
    // A world with no NELD device keeps the other interfaces to walk past.
    if (neldDevices == 0)
        world.interfaces.erase(std::remove_if(world.interfaces.begin(), world.interfaces.end(),
                                              [](const HidInterface& hid) { return hid.device != nullptr; }),
                               world.interfaces.end());
    for (unsigned i = 1; i < neldDevices; ++i) {
        sim::Identifier identifier = kDemoIdentifier;
        identifier.back() = static_cast<std::uint8_t>(identifier.back() + i);
        world.AddNeld(std::make_shared<sim::NeldDevice>(identifier), "7&1a2b3c4d&0&" + std::to_string(1000 + i));
    }
    // Each on a port of its own, as on a hub: 1-1, 1-2, ...
    unsigned port = 0;
    for (HidInterface& hid : world.interfaces)
        if (hid.device != nullptr) hid.port = "1-" + std::to_string(++port);
}

}  // namespace sim
