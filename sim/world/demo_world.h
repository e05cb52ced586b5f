// The simulated world that the demo and `neld --simulate` run against.
#pragma once

#include "sim/world/hid_world.h"

namespace sim {

// The identifier the demo device reports.
inline constexpr sim::Identifier kDemoIdentifier = {0x4E, 0x45, 0x4C, 0x44, 0x00, 0x01, 0x02, 0x03,
                                               0xA0, 0xB1, 0xC2, 0xD3};

// One NELD device that echoes every command on its first read, between two
// HID interfaces that are not NELD devices.
void AddDemoInterfaces(HidWorld& world);

// The demo interfaces for a program: sleeps are real, and nothing is kept of
// the calls, so the world stays the same size however long the program runs.
void MakeDemoWorld(HidWorld& world);

// The same with `neldDevices` NELD devices: the demo device, then others
// whose identifiers end in 1, 2, ... above the demo device's; the NELD
// devices sit on ports 1-1, 1-2, ...; with 0, the other interfaces alone.
void MakeDemoWorld(HidWorld& world, unsigned neldDevices);

}  // namespace sim
