// Which HID interface is the NELD device, and the packet channel over it:
// every send and every read looks the device up afresh.
#pragma once

#include <cstdint>
#include <string>

#include "hid/HIDLibrary.h"
#include "protocol/packet.h"

inline constexpr const char* ExpectedIdentity = "Zembrolov_I.T. <NELD> ";

using NeldHidLibrary = HIDLibrary<DataUSB_t>;

// The lookup runs over the program's one library object, which its owner binds
// here (the window's static object, the command line's, or a test's).
void BindLibrary(NeldHidLibrary* library);
NeldHidLibrary* BoundLibrary();

// The lookup can be narrowed to one listed path (a production line running one
// tool per device); empty means the first matching interface, as usual.
void RestrictTargetTo(const std::string& path);

// Narrows the lookup to `path` for the life of a scope, then puts back the
// narrowing that was there before.
class ScopedTargetRestriction {
public:
    explicit ScopedTargetRestriction(const std::string& path);
    ~ScopedTargetRestriction();
    ScopedTargetRestriction(const ScopedTargetRestriction&) = delete;
    ScopedTargetRestriction& operator=(const ScopedTargetRestriction&) = delete;

private:
    std::string previous_;
};

bool FindTargetDevice();
std::uint8_t SendPacket(const DataUSB_t& packet);
std::uint8_t ReadPacket(DataUSB_t& packet);
