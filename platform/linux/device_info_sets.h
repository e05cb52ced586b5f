// SetupAPI device-information sets over snapshots of interface paths: each
// set keeps the paths present when it was made, until it is destroyed. Sets
// made while the same paths were present share one unchanging list of them.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform::linuxhost {

using InterfacePaths = std::shared_ptr<const std::vector<std::string>>;

class DeviceInfoSets {
public:
    HDEVINFO Create(InterfacePaths paths);
    BOOL EnumInterface(HDEVINFO set, const GUID* classGuid, DWORD memberIndex,
                       SP_DEVICE_INTERFACE_DATA* interfaceData) const;
    // Two calls: without a buffer (or with one too small) FALSE and the size
    // needed; with a buffer of that size whose size field is 5, TRUE and the
    // terminated path behind the size field.
    BOOL InterfaceDetail(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* interfaceData,
                         SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize, DWORD* requiredSize) const;
    BOOL Destroy(HDEVINFO set);

    std::size_t OpenSets() const { return sets_.size(); }

private:
    // One per set, so each set is a handle of its own.
    struct Snapshot {
        InterfacePaths paths;
    };
    const Snapshot* Find(HDEVINFO set) const;
    const std::string* PathOf(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* interfaceData) const;

    std::map<HDEVINFO, std::unique_ptr<Snapshot>> sets_;
};

}  // namespace platform::linuxhost
