#include "protocol/target_device.h"

#include <string>

namespace {
NeldHidLibrary* library = nullptr;
std::string restrictedPath;
}  // namespace

void BindLibrary(NeldHidLibrary* bound) { library = bound; }
NeldHidLibrary* BoundLibrary() { return library; }
void RestrictTargetTo(const std::string& path) { restrictedPath = path; }

bool FindTargetDevice()
{
    if (library == nullptr) return false;
    const std::int32_t bound = library->Enumerate();
    for (std::int32_t index = 0; index < bound; ++index) {
        if (!library->Select(static_cast<std::uint32_t>(index))) return false;
        if (!restrictedPath.empty() && library->CurrentPath() != restrictedPath) continue;
        if (library->CurrentName() == ExpectedIdentity) return true;
    }
    return false;
}

std::uint8_t SendPacket(const DataUSB_t& packet) { return FindTargetDevice() ? library->SetFeatureReport(packet) : 0; }

std::uint8_t ReadPacket(DataUSB_t& packet) { return FindTargetDevice() ? library->GetFeatureReport(packet) : 0; }
