#include "platform/stand_in/device_info_sets.h"

#include <cstring>

#include "platform/neld_identity.h"

namespace platform::stand_in {
namespace {
// SetupAPI's SPINT_ACTIVE.
constexpr DWORD kInterfaceActive = 0x00000001;
// The detail record's fixed part in front of the path: its 32-bit size field.
constexpr DWORD kDetailHeaderBytes = DETAIL_DATA_SIZE_FIELD - 1;
}  // namespace

HDEVINFO DeviceInfoSets::Create(InterfacePaths paths)
{
    // A null list becomes an empty set, so the other methods can dereference paths unchecked.
    if (paths == nullptr) paths = std::make_shared<const std::vector<std::string>>();
    return sets_.Add(std::make_unique<Snapshot>(Snapshot{std::move(paths)}));
}

BOOL DeviceInfoSets::EnumInterface(HDEVINFO set, const GUID* classGuid, DWORD memberIndex,
                                   SP_DEVICE_INTERFACE_DATA* interfaceData) const
{
    const Snapshot* snapshot = sets_.Find(set);
    if (snapshot == nullptr || interfaceData == nullptr || interfaceData->cbSize != INTERFACE_DATA_SIZE_FIELD)
        return FALSE;
    if (classGuid == nullptr || !SameGuid(*classGuid, HID_INTERFACE_CLASS)) return FALSE;
    // An index one past the last path fails here, which is how a caller's loop learns that the set
    // is exhausted.
    if (memberIndex >= snapshot->paths->size()) return FALSE;
    interfaceData->InterfaceClassGuid = HID_INTERFACE_CLASS;
    interfaceData->Flags = kInterfaceActive;
    // The record has to lead back to its interface, as SetupAPI's own does.
    interfaceData->Reserved = memberIndex;
    return TRUE;
}

const std::string* DeviceInfoSets::PathOf(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* interfaceData) const
{
    const Snapshot* snapshot = sets_.Find(set);
    if (snapshot == nullptr || interfaceData == nullptr || interfaceData->cbSize != INTERFACE_DATA_SIZE_FIELD ||
        interfaceData->Reserved >= snapshot->paths->size())
        return nullptr;
    return &(*snapshot->paths)[interfaceData->Reserved];
}

DetailStep DeviceInfoSets::Detail(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* interfaceData,
                                  SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize, DWORD* requiredSize,
                                  bool refuse) const
{
    const std::string* path = PathOf(set, interfaceData);
    if (path == nullptr) return DetailStep::UnknownRecord;
    // Fixed part, path and terminator: a 10-character path after the 4-byte size field needs 15
    // bytes.
    const DWORD needed = static_cast<DWORD>(kDetailHeaderBytes + path->size() + 1);
    if (requiredSize != nullptr) *requiredSize = needed;
    if (detail == nullptr || detailSize < needed) return DetailStep::SizeReported;
    // Comes after the size check, so a refused interface still reports its size and fails only
    // once the buffer is large enough.
    if (detail->cbSize != DETAIL_DATA_SIZE_FIELD || refuse) return DetailStep::Refused;
    // The path runs past the declared one-character array, into the rest of the caller's buffer.
    char* const out = reinterpret_cast<char*>(detail) + kDetailHeaderBytes;
    std::memcpy(out, path->c_str(), path->size() + 1);
    return DetailStep::Written;
}

}  // namespace platform::stand_in
