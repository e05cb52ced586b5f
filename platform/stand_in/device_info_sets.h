// SetupAPI device-information sets over snapshots of interface paths: each
// set keeps the paths present when it was made, until it is destroyed. Sets
// made while the same paths were present may share one unchanging list.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/stand_in/handle_table.h"
#include "platform/win_types.h"

namespace platform::stand_in {

using InterfacePaths = std::shared_ptr<const std::vector<std::string>>;

// How the detail request of one interface went.
enum class DetailStep {
    UnknownRecord,  // not a record of a live set
    SizeReported,   // no buffer, or one too small: the size needed is reported
    Refused,        // a buffer of the right size, but its size field is wrong (or the caller refuses)
    Written,        // the terminated path is behind the size field
};

class DeviceInfoSets {
public:
    HDEVINFO Create(InterfacePaths paths);
    BOOL EnumInterface(HDEVINFO set, const GUID* classGuid, DWORD memberIndex,
                       SP_DEVICE_INTERFACE_DATA* interfaceData) const;
    // The path the record leads to, or null.
    const std::string* PathOf(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* interfaceData) const;
    // Two calls: without a buffer (or with one too small) the size needed;
    // with a buffer of that size whose size field is 5, the path. `refuse`
    // fails the second call as a failing driver would.
    DetailStep Detail(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* interfaceData,
                      SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize, DWORD* requiredSize,
                      bool refuse = false) const;
    BOOL InterfaceDetail(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* interfaceData,
                         SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize, DWORD* requiredSize) const
    {
        return Detail(set, interfaceData, detail, detailSize, requiredSize) == DetailStep::Written ? TRUE : FALSE;
    }
    BOOL Destroy(HDEVINFO set) { return sets_.Remove(set); }

    std::size_t OpenSets() const { return sets_.Count(); }

private:
    // One per set, so each set is a handle of its own.
    struct Snapshot {
        InterfacePaths paths;
    };

    HandleTable<Snapshot> sets_;
};

}  // namespace platform::stand_in
