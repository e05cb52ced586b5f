// The Linux side of the Win32 stand-in: the backend class that answers the
// Windows-named calls over sysfs and the kept hidraw nodes, and the HID.DLL
// entry points it hands out.
#include "platform/linux/hidraw_backend.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/neld_identity.h"
#include "platform/linux/device_path.h"
#include "platform/linux/device_strings.h"
#include "platform/linux/hidraw_ioctls.h"
#include "platform/linux/last_error.h"
#include "platform/linux/sleep.h"
#include "platform/linux/tones.h"
#include "platform/steady_milliseconds.h"

namespace platform::linuxhost {

namespace {

// A report that moved only in part is a failed report: the device protocol
// has no use for half a packet. A device the kernel says is gone is never
// used again; the next open looks for it afresh.
bool MovedWhole(KeptNode& node, int moved, ULONG reportLength)
{
    if (moved < 0) {
        if (errno == ENODEV) node.MarkGone();
        SetLastErrno(errno);
        return false;
    }
    if (static_cast<ULONG>(moved) == reportLength) return true;
    SetLastError(ERROR_GEN_FAILURE);
    return false;
}

}  // namespace

BOOLEAN RequestString(const KeptNode* node, std::string HidrawNode::*which, PVOID buffer, ULONG bufferLength)
{
    if (node == nullptr) return FALSE;
    return CopyDeviceString(node->description().*which, buffer, bufferLength);
}

BOOLEAN GetFeatureReport(KeptNode* node, PVOID report, ULONG reportLength)
{
    if (node == nullptr || report == nullptr || reportLength == 0) return FALSE;
    const int moved = HidrawGetFeature(node->fd(), static_cast<unsigned char*>(report), reportLength);
    return MovedWhole(*node, moved, reportLength) ? TRUE : FALSE;
}

BOOLEAN SetFeatureReport(KeptNode* node, PVOID report, ULONG reportLength)
{
    if (node == nullptr || report == nullptr || reportLength == 0) return FALSE;
    const int moved = HidrawSetFeature(node->fd(), static_cast<const unsigned char*>(report), reportLength);
    return MovedWhole(*node, moved, reportLength) ? TRUE : FALSE;
}

namespace {

constexpr const char* kHidLibraryName = "HID.DLL";

// Stands for HID.DLL; it is never dereferenced, only compared.
const char kHidModuleTag = 0;
HMODULE HidModule() { return const_cast<char*>(&kHidModuleTag); }

std::string InterfacePathOf(const HidrawNode& node) { return DevicePathOf(node.name, node.vendorId, node.productId); }

}  // namespace

HidrawBackend::HidrawBackend(HostLocations where)
    : where_(std::move(where)), catalog_(where_.sysfsRoot), kept_(where_.nodeDirectory, catalog_)
{
}

// DLL names are not case-sensitive on Windows, so neither are they here.
HMODULE HidrawBackend::LoadLibraryA(LPCSTR fileName)
{
    return fileName != nullptr && strcasecmp(fileName, kHidLibraryName) == 0 ? HidModule() : nullptr;
}

FARPROC HidrawBackend::GetProcAddress(HMODULE module, LPCSTR procName)
{
    return module == HidModule() ? Export(procName) : nullptr;
}

void HidrawBackend::HidD_GetHidGuid(GUID* hidGuid) { *hidGuid = HID_INTERFACE_CLASS; }

BOOLEAN HidrawBackend::HidD_GetManufacturerString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    return RequestString(NodeOf(device), &HidrawNode::manufacturer, buffer, bufferLength);
}

BOOLEAN HidrawBackend::HidD_GetProductString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    return RequestString(NodeOf(device), &HidrawNode::product, buffer, bufferLength);
}

BOOLEAN HidrawBackend::HidD_GetFeature(HANDLE device, PVOID report, ULONG reportLength)
{
    KeptNode* node = NodeOf(device);
    return Reported(node, GetFeatureReport(node, report, reportLength));
}

BOOLEAN HidrawBackend::HidD_SetFeature(HANDLE device, PVOID report, ULONG reportLength)
{
    KeptNode* node = NodeOf(device);
    return Reported(node, SetFeatureReport(node, report, reportLength));
}

namespace {

// What a report meets while its device leaves the bus: a stalled or
// shut-down pipe, a broken transfer. The kernel takes the device's entries
// away a moment after; usbhid and the hub driver take well under a second.
constexpr int kDisconnectErrors[] = {EPIPE, EPROTO, ESHUTDOWN, EILSEQ};
constexpr DWORD kRemovalWaitMs = 1000;
constexpr DWORD kRemovalPollMs = 50;

bool DisconnectLike(DWORD error)
{
    return std::any_of(std::begin(kDisconnectErrors), std::end(kDisconnectErrors),
                       [error](int errnum) { return ErrorOfErrno(errnum) == error; });
}

}  // namespace

bool HidrawBackend::GoneFromSystem(const KeptNode& node)
{
    const std::optional<ino_t> entry = catalog_.ClassEntryOf(node.description().name);
    return !entry || *entry == 0 || (node.classEntry() != 0 && *entry != node.classEntry());
}

BOOLEAN HidrawBackend::Reported(KeptNode* node, BOOLEAN moved)
{
    if (moved || node == nullptr) return moved;
    const DWORD error = LastError();
    if (error == ERROR_DEVICE_NOT_CONNECTED || !DisconnectLike(error)) return moved;
    for (DWORD waited = 0;; waited += kRemovalPollMs) {
        if (GoneFromSystem(*node)) {
            node->MarkGone();
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return moved;
        }
        if (waited >= kRemovalWaitMs) break;
        Sleep(kRemovalPollMs);
    }
    // Still there: the device itself refused the report. Sleep may have set
    // the last error, so the report's own is put back.
    SetLastError(error);
    return moved;
}

KeptNode* HidrawBackend::NodeOf(HANDLE device) const
{
    const DeviceHandle* handle = handles_.Find(device);
    return handle != nullptr ? handle->node() : nullptr;
}

HDEVINFO HidrawBackend::SetupDiGetClassDevsA(const GUID* classGuid, PCSTR, HWND, DWORD flags)
{
    const bool hidInterfaces = classGuid != nullptr && SameGuid(*classGuid, HID_INTERFACE_CLASS) &&
                               (flags & DIGCF_DEVICEINTERFACE) != 0;
    if (!hidInterfaces) return sets_.Create(nullptr);
    const std::vector<NodeDescription>& nodes = catalog_.Present();
    if (paths_ == nullptr || catalog_.Generation() != pathsGeneration_) {
        pathsGeneration_ = catalog_.Generation();
        auto paths = std::make_shared<std::vector<std::string>>();
        std::set<std::string> present;
        for (const NodeDescription& node : nodes) {
            paths->push_back(InterfacePathOf(*node));
            present.insert(node->name);
        }
        paths_ = std::move(paths);
        // A node that went away takes its descriptor with it.
        kept_.KeepOnly(present);
    }
    return sets_.Create(paths_);
}

BOOL HidrawBackend::SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA*, const GUID* classGuid,
                                                DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* interfaceData)
{
    return sets_.EnumInterface(set, classGuid, memberIndex, interfaceData);
}

BOOL HidrawBackend::SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                                     SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                                     DWORD* requiredSize, SP_DEVINFO_DATA*)
{
    return sets_.InterfaceDetail(set, interfaceData, detail, detailSize, requiredSize);
}

BOOL HidrawBackend::SetupDiDestroyDeviceInfoList(HDEVINFO set) { return sets_.Destroy(set); }

std::shared_ptr<KeptNode> HidrawBackend::KeptNodeOf(LPCSTR path)
{
    const std::optional<std::string> node = path != nullptr ? NodeOfDevicePath(path) : std::nullopt;
    if (!node) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    std::shared_ptr<KeptNode> kept = kept_.Open(*node);
    // A path names one device: a node another device has taken since is not it.
    if (kept != nullptr && InterfacePathOf(kept->description()) != path) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return kept;
}

HANDLE HidrawBackend::CreateFileA(LPCSTR fileName, DWORD, DWORD shareMode, void*, DWORD, DWORD, HANDLE)
{
    std::unique_ptr<DeviceHandle> claimed = ClaimNode(KeptNodeOf(fileName), shareMode);
    return claimed != nullptr ? handles_.Add(std::move(claimed)) : INVALID_HANDLE_VALUE;
}

BOOL HidrawBackend::CloseHandle(HANDLE handle) { return handles_.Remove(handle); }

void HidrawBackend::Sleep(DWORD milliseconds) { SleepMilliseconds(milliseconds); }

std::uint64_t HidrawBackend::GetTickCount64() { return SteadyMilliseconds(); }

// Without a sound server the tone is silent; that is no failure of the caller's.
BOOL HidrawBackend::Beep(DWORD frequency, DWORD duration)
{
    PlayTone(frequency, duration);
    return TRUE;
}

BOOL HidrawBackend::MessageBeep(UINT)
{
    PlayAlert(stderr);
    return TRUE;
}

DWORD HidrawBackend::GetLastError() { return LastError(); }

void HidrawBackend::SetLastError(DWORD error) { linuxhost::SetLastError(error); }

std::string HidrawBackend::ErrorText(DWORD error) { return linuxhost::ErrorText(error); }

HANDLE HidrawBackend::ReserveDevice(LPCSTR path, DWORD* holder)
{
    if (holder != nullptr) *holder = 0;
    const std::shared_ptr<KeptNode> kept = KeptNodeOf(path);
    if (kept == nullptr) return INVALID_HANDLE_VALUE;
    const std::string& name = kept->description().name;
    UniqueFd device = catalog_.OpenDeviceDirectory(name);
    if (!device.valid()) {
        SetLastErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    // The entry may have become another device's since the kept node was checked.
    const std::optional<ino_t> entry = catalog_.ClassEntryOf(name);
    if (!entry || (kept->classEntry() != 0 && *entry != kept->classEntry())) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return ReserveNode(kept_.OpenOwnDescriptor(*kept), std::move(device), holder);
}

BOOL HidrawBackend::ReleaseDevice(HANDLE reservation) { return ReleaseNodeReservation(reservation); }

std::string HidrawBackend::PortOfDevicePath(LPCSTR path)
{
    const std::optional<std::string> node = path != nullptr ? NodeOfDevicePath(path) : std::nullopt;
    if (!node) return {};
    const NodeDescription described = catalog_.Current(*node);
    return described != nullptr && InterfacePathOf(*described) == path ? described->port : std::string();
}

}  // namespace platform::linuxhost
