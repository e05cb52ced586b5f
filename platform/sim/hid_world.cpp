#include "platform/sim/hid_world.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/awake_tail_sleep.h"
#include "platform/hid_exports.h"
#include "platform/hid_interface_class.h"
#include "platform/steady_milliseconds.h"

namespace sim_world {

const GUID kHidInterfaceClass = platform::HID_INTERFACE_CLASS;

namespace {

constexpr const char* kHidDll = "HID.DLL";
// A function rather than a constant, and the exports a table built on first
// use: a program's static initialisation may build its HID library over this
// world before this file's constants would have been initialised.
HMODULE HidModule() { return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x4000)); }

// Entry points are plain function pointers, so they reach their world through
// this: the world that handed them out.
HidWorld* active = nullptr;

void PLATFORM_API SimGetHidGuid(GUID* guid)
{
    if (active != nullptr) active->GetHidGuid(guid);
}
BOOLEAN PLATFORM_API SimGetManufacturerString(HANDLE device, PVOID buffer, ULONG length)
{
    return active != nullptr ? active->GetString(Call::ManufacturerString, device, buffer, length) : 0;
}
BOOLEAN PLATFORM_API SimGetProductString(HANDLE device, PVOID buffer, ULONG length)
{
    return active != nullptr ? active->GetString(Call::ProductString, device, buffer, length) : 0;
}
BOOLEAN PLATFORM_API SimGetFeature(HANDLE device, PVOID report, ULONG length)
{
    return active != nullptr ? active->GetFeature(device, report, length) : 0;
}
BOOLEAN PLATFORM_API SimSetFeature(HANDLE device, PVOID report, ULONG length)
{
    return active != nullptr ? active->SetFeature(device, report, length) : 0;
}
// Resolved by the program but never called; they only need to exist.
BOOLEAN PLATFORM_API SimUnused(HANDLE, PVOID, ULONG) { return 0; }

using platform::AsFarProc;

std::uintptr_t Id(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

std::string Hex(const std::uint8_t* bytes, std::size_t length)
{
    std::string text;
    char digits[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02x" : " %02x", bytes[i]);
        text += digits;
    }
    return text;
}

// The virtual clock advances in real time too, but TickMs then reads the steady clock instead, so
// NowMs stays the sum of the requested sleeps in both modes.
void Clock::Sleep(DWORD milliseconds)
{
    if (recording) sleeps_.push_back(milliseconds);
    nowMs_ += milliseconds;
    if (realTime) platform::SleepWithAwakeTail(std::chrono::milliseconds(milliseconds));
}

std::uint64_t Clock::TickMs() const
{
    return realTime ? platform::SteadyMilliseconds() : nowMs_;
}

// Entry points handed out by a world that is gone must not reach it.
HidWorld::~HidWorld()
{
    if (active == this) active = nullptr;
}

// The reference points into the interfaces vector, so rely on it only until the next interface is
// added or removed; set the failure fields through it before that.
HidInterface& HidWorld::AddNeld(std::shared_ptr<device_model::NeldDevice> device, const std::string& instance)
{
    HidInterface hid;
    hid.path = "\\\\?\\hid#vid_0912&pid_a077#" + instance + "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    hid.manufacturer = L"Zembrolov_I.T.";
    hid.product = L"<NELD> ";
    hid.device = std::move(device);
    interfaces.push_back(hid);
    return interfaces.back();
}

HidInterface& HidWorld::AddOther(const std::string& path, const std::wstring& manufacturer,
                                 const std::wstring& product)
{
    HidInterface hid;
    hid.path = path;
    hid.manufacturer = manufacturer;
    hid.product = product;
    interfaces.push_back(hid);
    return interfaces.back();
}

bool HidWorld::IsPresent(const HidInterface& hid) const { return hid.device == nullptr || hid.device->Present(); }

HMODULE HidWorld::LoadLibraryA(LPCSTR fileName)
{
    const bool ok = !hidDllMissing && std::strcmp(fileName, kHidDll) == 0;
    journal.Record(Call::LoadLibrary, fileName, ok);
    return ok ? HidModule() : nullptr;
}

FARPROC HidWorld::GetProcAddress(HMODULE module, LPCSTR procName)
{
    journal.Record(Call::GetProcAddress, procName);
    static const platform::HidExport exports[] = {
        {"HidD_GetHidGuid", AsFarProc(&SimGetHidGuid)},
        {"HidD_GetManufacturerString", AsFarProc(&SimGetManufacturerString)},
        {"HidD_GetProductString", AsFarProc(&SimGetProductString)},
        {"HidD_GetFeature", AsFarProc(&SimGetFeature)},
        {"HidD_SetFeature", AsFarProc(&SimSetFeature)},
        {"HidD_GetNumInputBuffers", AsFarProc(&SimUnused)},
        {"HidD_GetInputReport", AsFarProc(&SimUnused)},
        {"HidD_GetPreparsedData", AsFarProc(&SimUnused)},
        {"HidP_GetCaps", AsFarProc(&SimUnused)},
        {"HidD_FreePreparsedData", AsFarProc(&SimUnused)},
    };
    if (module != HidModule() || absentNames.count(procName) != 0) return nullptr;
    const FARPROC entry = platform::FindExport(exports, procName);
    if (entry != nullptr) active = this;
    return entry;
}

void HidWorld::GetHidGuid(GUID* guid)
{
    journal.Record(Call::GetHidGuid);
    *guid = kHidInterfaceClass;
}

HDEVINFO HidWorld::SetupDiGetClassDevsA(const GUID* classGuid, PCSTR, HWND, DWORD flags)
{
    char detail[32];
    std::snprintf(detail, sizeof detail, "flags 0x%02x", static_cast<unsigned>(flags));
    journal.Record(Call::GetClassDevs, detail, !classDevsFails);
    if (beforeEnumeration) beforeEnumeration(++enumerations_);
    if (classDevsFails) return INVALID_HANDLE_VALUE;
    std::vector<std::string> snapshot;
    if (platform::SameGuid(*classGuid, kHidInterfaceClass)) {
        for (const HidInterface& hid : interfaces)
            if (IsPresent(hid)) snapshot.push_back(hid.path);
    }
    const std::uintptr_t id = nextId_++;
    sets_[id] = snapshot;
    return reinterpret_cast<HDEVINFO>(id);
}

BOOL HidWorld::SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA*, const GUID*, DWORD memberIndex,
                                           SP_DEVICE_INTERFACE_DATA* interfaceData)
{
    const auto it = sets_.find(Id(set));
    const bool ok = it != sets_.end() && interfaceData->cbSize == INTERFACE_DATA_SIZE_FIELD &&
                    memberIndex < it->second.size();
    journal.Record(Call::EnumInterface, std::to_string(memberIndex), ok);
    if (!ok) return FALSE;
    interfaceData->InterfaceClassGuid = kHidInterfaceClass;
    interfaceData->Flags = 1;
    interfaceData->Reserved = memberIndex;
    return TRUE;
}

BOOL HidWorld::SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                                SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                                DWORD* requiredSize, SP_DEVINFO_DATA*)
{
    const auto it = sets_.find(Id(set));
    if (it == sets_.end() || interfaceData->Reserved >= it->second.size()) {
        journal.Record(Call::InterfaceDetail, "bad record", false);
        return FALSE;
    }
    const std::string& path = it->second[interfaceData->Reserved];
    const HidInterface* hid = nullptr;
    for (const HidInterface& candidate : interfaces)
        if (candidate.path == path) hid = &candidate;

    const DWORD needed = static_cast<DWORD>(DETAIL_DATA_SIZE_FIELD - 1 + path.size() + 1);
    if (detail == nullptr || detailSize < needed) {
        if (requiredSize != nullptr)
            *requiredSize = hid != nullptr && hid->reportedDetailSize ? *hid->reportedDetailSize : needed;
        journal.Record(Call::InterfaceDetail, "size " + std::to_string(detailSize), false);
        return FALSE;
    }
    const bool ok = detail->cbSize == DETAIL_DATA_SIZE_FIELD && (hid == nullptr || !hid->detailFails);
    journal.Record(Call::InterfaceDetail, path, ok);
    if (!ok) return FALSE;
    std::memcpy(detail->DevicePath, path.c_str(), path.size() + 1);
    return TRUE;
}

BOOL HidWorld::SetupDiDestroyDeviceInfoList(HDEVINFO set)
{
    const bool ok = sets_.erase(Id(set)) == 1;
    journal.Record(Call::DestroyList, {}, ok);
    return ok ? TRUE : FALSE;
}

HANDLE HidWorld::CreateFileA(LPCSTR fileName, DWORD, DWORD shareMode, void*, DWORD, DWORD, HANDLE)
{
    HidInterface* target = nullptr;
    for (HidInterface& hid : interfaces)
        if (hid.path == fileName && IsPresent(hid)) target = &hid;
    bool openHere = false;
    for (const auto& open : handles_) openHere = openHere || (target != nullptr && open.second == target->path);
    // The other process holds it exclusively; our own earlier handle only
    // blocks an open that asks for exclusive use (share mode 0).
    const bool heldForAMoment = target != nullptr && target->heldForOpens > 0;
    if (heldForAMoment) --target->heldForOpens;
    const bool held =
        target != nullptr && (target->heldByOther || heldForAMoment || (openHere && shareMode == 0));
    const bool ok = target != nullptr && !held && !target->accessDenied;
    journal.Record(Call::Open, fileName, ok);
    if (!ok) {
        lastError_ = target == nullptr ? ERROR_FILE_NOT_FOUND : held ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    const std::uintptr_t id = nextId_++;
    handles_[id] = target->path;
    return reinterpret_cast<HANDLE>(id);
}

BOOL HidWorld::CloseHandle(HANDLE handle)
{
    const bool ok = handles_.erase(Id(handle)) == 1;
    journal.Record(Call::Close, {}, ok);
    return ok ? TRUE : FALSE;
}

void HidWorld::Sleep(DWORD milliseconds)
{
    journal.Record(Call::Sleep, std::to_string(milliseconds));
    clock.Sleep(milliseconds);
}

BOOL HidWorld::Beep(DWORD frequency, DWORD duration)
{
    journal.Record(Call::Beep, std::to_string(frequency) + " " + std::to_string(duration));
    return TRUE;
}

BOOL HidWorld::MessageBeep(UINT type)
{
    journal.Record(Call::MessageBeep, std::to_string(type));
    return TRUE;
}

// Tells a device that is gone, or a handle that leads to no interface, from one that is present
// but refused the report.
DWORD HidWorld::FeatureError(const HidInterface* hid) const
{
    return hid == nullptr || hid->device == nullptr || !IsPresent(*hid) ? ERROR_DEVICE_NOT_CONNECTED
                                                                        : ERROR_GEN_FAILURE;
}

std::string HidWorld::ErrorText(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return "No such file or directory";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_SHARING_VIOLATION: return "Resource temporarily unavailable";
    case ERROR_BUSY: return "Device or resource busy";
    case ERROR_DEVICE_NOT_CONNECTED: return "No such device";
    case ERROR_GEN_FAILURE: return "Input/output error";
    default: return "error " + std::to_string(error);
    }
}

HANDLE HidWorld::ReserveDevice(LPCSTR path, DWORD* holder)
{
    if (holder != nullptr) *holder = 0;
    for (HidInterface& hid : interfaces) {
        if (hid.path != path) continue;
        if (hid.reservationRefusal != ERROR_SUCCESS) {
            lastError_ = hid.reservationRefusal;
            return INVALID_HANDLE_VALUE;
        }
        if (hid.reservedBy == 0) continue;
        if (holder != nullptr) *holder = hid.reservedBy;
        if (hid.reservedForAttempts > 0 && --hid.reservedForAttempts == 0) hid.reservedBy = 0;
        lastError_ = ERROR_BUSY;
        return INVALID_HANDLE_VALUE;
    }
    const std::uintptr_t id = nextId_++;
    reservations_[id] = path;
    reservationLog_.push_back(path);
    return reinterpret_cast<HANDLE>(id);
}

BOOL HidWorld::ReleaseDevice(HANDLE reservation) { return reservations_.erase(Id(reservation)) == 1 ? TRUE : FALSE; }

std::string HidWorld::PortOfDevicePath(LPCSTR path)
{
    for (const HidInterface& hid : interfaces)
        if (path != nullptr && hid.path == path && IsPresent(hid)) return hid.port;
    return {};
}

std::vector<std::string> HidWorld::ReservedPaths() const
{
    std::vector<std::string> paths;
    for (const auto& reservation : reservations_) paths.push_back(reservation.second);
    return paths;
}

HidInterface* HidWorld::Interface(HANDLE handle)
{
    const auto it = handles_.find(Id(handle));
    if (it == handles_.end()) return nullptr;
    for (HidInterface& hid : interfaces)
        if (hid.path == it->second) return &hid;
    return nullptr;
}

// Both string requests share this; which picks the journal entry and the value. On failure the
// whole buffer becomes Z characters without a terminator, so a caller that ignores the result does
// not find a plausible string.
BOOLEAN HidWorld::GetString(Call which, HANDLE device, PVOID buffer, ULONG length)
{
    HidInterface* hid = Interface(device);
    const bool ok = hid != nullptr && !hid->stringsFail && IsPresent(*hid);
    journal.Record(which, {}, ok);
    auto* text = static_cast<wchar_t*>(buffer);
    // length counts bytes: 10 bytes hold five characters where wchar_t takes two bytes, and two
    // where it takes four.
    const std::size_t capacity = length / sizeof(wchar_t);
    if (!ok) {
        // What a failed request leaves behind is not promised; make it junk.
        for (std::size_t i = 0; i < capacity; ++i) text[i] = L'Z';
        return 0;
    }
    const std::wstring& value = which == Call::ManufacturerString ? hid->manufacturer : hid->product;
    if (hid->stringsUnterminated) {
        // Repeats the value to fill the buffer: L"AB" with a capacity of 5 gives ABABA.
        for (std::size_t i = 0; i < capacity; ++i) text[i] = value.empty() ? L'U' : value[i % value.size()];
        return 1;
    }
    // Without this check capacity - 1 below would wrap round to the largest size_t.
    if (capacity == 0) return 0;
    // Cuts a long value to leave room for the terminator: six characters into a capacity of 4 copy
    // three.
    const std::size_t n = value.size() < capacity - 1 ? value.size() : capacity - 1;
    std::wmemcpy(text, value.data(), n);
    text[n] = L'\0';
    return 1;
}

BOOLEAN HidWorld::GetFeature(HANDLE device, PVOID report, ULONG length)
{
    HidInterface* hid = Interface(device);
    auto* bytes = static_cast<std::uint8_t*>(report);
    const bool ok = hid != nullptr && hid->device != nullptr && hid->device->GetFeature(bytes, length);
    // A journal that keeps nothing is not worth the hex.
    journal.Record(Call::GetFeature, ok && journal.recording ? Hex(bytes, length) : std::string(), ok);
    if (!ok) lastError_ = FeatureError(hid);
    return ok ? 1 : 0;
}

BOOLEAN HidWorld::SetFeature(HANDLE device, PVOID report, ULONG length)
{
    HidInterface* hid = Interface(device);
    auto* bytes = static_cast<std::uint8_t*>(report);
    const bool ok = hid != nullptr && hid->device != nullptr && hid->device->SetFeature(bytes, length);
    journal.Record(Call::SetFeature, journal.recording ? Hex(bytes, length) : std::string(), ok);
    if (!ok) lastError_ = FeatureError(hid);
    return ok ? 1 : 0;
}

}  // namespace sim_world
