// The Linux side of the Win32 stand-in: the backend class that answers the
// Windows-named calls over sysfs and the kept hidraw nodes, and the HID.DLL
// entry points it hands out.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/linux/hidraw_nodes.h"
#include "platform/linux/sysfs.h"
#include "platform/stand_in/device_info_sets.h"
#include "platform/stand_in/handle_table.h"
#include "platform/stand_in/hid_dll.h"
#include "platform/win_types.h"

namespace platform::linuxhost {

// What the HID.DLL entry points of the hidraw backend do with the kept node
// behind a handle: the two strings from sysfs, feature reports by ioctl.

// The length is in bytes, as on Windows; wchar_t is 4 of them here. A null
// node is a handle that is not ours.
BOOLEAN RequestString(const KeptNode* node, std::string HidrawNode::*which, PVOID buffer, ULONG bufferLength);
BOOLEAN GetFeatureReport(KeptNode* node, PVOID report, ULONG reportLength);
BOOLEAN SetFeatureReport(KeptNode* node, PVOID report, ULONG reportLength);

// The Windows-named services over hidraw, sysfs and POSIX, for real NELD
// devices on Linux.
inline constexpr const char* DEVICE_NODE_DIRECTORY = "/dev";

// Where the backend finds the system; tests point it at a tree of their own.
struct HostLocations {
    std::string nodeDirectory = DEVICE_NODE_DIRECTORY;  // the hidraw nodes
    std::string sysfsRoot = SYSFS_ROOT;
};

class HidrawBackend : public Backend, public stand_in::HidDll {
public:
    explicit HidrawBackend(HostLocations where = {});

    HMODULE LoadLibraryA(LPCSTR fileName) override;
    FARPROC GetProcAddress(HMODULE module, LPCSTR procName) override;
    HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent, DWORD flags) override;
    BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* deviceInfo, const GUID* classGuid,
                                     DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* interfaceData) override;
    BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                          DWORD* requiredSize, SP_DEVINFO_DATA* deviceInfo) override;
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) override;
    HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                       DWORD flags, HANDLE templateFile) override;
    BOOL CloseHandle(HANDLE handle) override;
    void Sleep(DWORD milliseconds) override;
    std::uint64_t GetTickCount64() override;
    BOOL Beep(DWORD frequency, DWORD duration) override;
    BOOL MessageBeep(UINT type) override;
    DWORD GetLastError() override;
    void SetLastError(DWORD error) override;
    std::string ErrorText(DWORD error) override;
    HANDLE ReserveDevice(LPCSTR path, DWORD* holder) override;
    BOOL ReleaseDevice(HANDLE reservation) override;
    std::string PortOfDevicePath(LPCSTR path) override;

    void HidD_GetHidGuid(GUID* hidGuid) override;
    BOOLEAN HidD_GetManufacturerString(HANDLE device, PVOID buffer, ULONG bufferLength) override;
    BOOLEAN HidD_GetProductString(HANDLE device, PVOID buffer, ULONG bufferLength) override;
    BOOLEAN HidD_GetFeature(HANDLE device, PVOID report, ULONG reportLength) override;
    BOOLEAN HidD_SetFeature(HANDLE device, PVOID report, ULONG reportLength) override;

    std::size_t OpenSets() const { return sets_.OpenSets(); }
    std::size_t OpenHandles() const { return handles_.Count(); }
    // The hidraw nodes this backend keeps open, one descriptor each.
    std::size_t KeptNodeCount() const { return kept_.Count(); }

private:
    // The kept node of interface `path`; null, with the last error set, when
    // it cannot be opened or the node is another device's now.
    std::shared_ptr<KeptNode> KeptNodeOf(LPCSTR path);
    KeptNode* NodeOf(HANDLE device) const;
    // Whether the device of `node` has left the system: its class entry is
    // gone, or is another device's now.
    bool GoneFromSystem(const KeptNode& node);
    // A failed report of `node` whose error is one a disconnect gives is
    // told as the device not connected once its entry goes within a moment.
    BOOLEAN Reported(KeptNode* node, BOOLEAN moved);

    const HostLocations where_;
    NodeCatalog catalog_;
    KeptNodes kept_;
    stand_in::DeviceInfoSets sets_;
    stand_in::HandleTable<DeviceHandle> handles_;
    // The interface paths of the catalog's latest generation of nodes.
    stand_in::InterfacePaths paths_;
    unsigned pathsGeneration_ = 0;
};

}  // namespace platform::linuxhost
