// Which HID interface is the NELD device: the lookup and the two report
// operations, as free functions over the process's default channel.
#pragma once

#include <cstdint>

#include "protocol/channel.h"

// The default channel reaches devices through the program's one library
// object, which its owner binds here (the window's static object, a test's).
void BindLibrary(NeldHidLibrary* library);

bool FindTargetDevice();
std::uint8_t SendPacket(const DataUSB_t& packet);
std::uint8_t ReadPacket(DataUSB_t& packet);
