/*
 * Stands in for SetupAPI, HID.DLL and the kernel's device handles over the `interfaces` list. A
 * lookup takes the usual Windows route: a device set freezes the paths present at that moment, the
 * detail query hands out a path, CreateFileA turns it into a handle, and the string and feature
 * calls resolve the handle back to an interface. Sets, handles and reservations keep paths rather
 * than pointers, so the list may change between calls. The fields of each HidInterface decide
 * which calls fail, and refused opens, reservations and feature requests leave their reason in
 * `lastError_`.
 */
#include "sim/world/hid_world.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/awake_tail_sleep.h"
#include "platform/neld_identity.h"
#include "platform/steady_milliseconds.h"

namespace sim {

const GUID kHidInterfaceClass = platform::HID_INTERFACE_CLASS;

namespace {

constexpr const char* kHidDll = "HID.DLL";
// A function rather than a constant: a program's static initialisation may
// build its HID library over this world before this file's constants would
// have been initialised.
HMODULE HidModule() { return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x4000)); }

}  // namespace

std::string Hex(const std::uint8_t* bytes, std::size_t length)
{
    std::string text;
    // Room for the longest piece: a space, two digits and the terminator. The bytes 0x00 and 0x0a
    // give "00" and then " 0a".
    char digits[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02x" : " %02x", bytes[i]);
        text += digits;
    }
    return text;
}

void Clock::Sleep(DWORD milliseconds)
{
    if (recording) sleeps_.push_back(milliseconds);
    // Advances in real time as well, although TickMs then reads the steady clock instead.
    nowMs_ += milliseconds;
    if (realTime) platform::SleepWithAwakeTail(std::chrono::milliseconds(milliseconds));
}

std::uint64_t Clock::TickMs() const
{
    return realTime ? platform::SteadyMilliseconds() : nowMs_;
}

void NameAsNeld(HidInterface& hid)
{
    // The strings are ASCII, so each character widens as it stands.
    const std::string manufacturer = platform::NELD_MANUFACTURER;
    const std::string product = platform::NELD_PRODUCT;
    hid.manufacturer.assign(manufacturer.begin(), manufacturer.end());
    hid.product.assign(product.begin(), product.end());
}

std::string HidWorld::NeldPath(const std::string& instance)
{
    // Needs a distinct `instance` for each device in one world, because handles and later lookups
    // find an interface by its path alone.
    return std::string("\\\\?\\hid#") + platform::NELD_PATH_FILTER + "#" + instance + "#" + platform::HID_INTERFACE_CLASS_TEXT;
}

HidInterface& HidWorld::AddNeld(std::shared_ptr<sim::NeldDevice> device, const std::string& instance)
{
    HidInterface hid;
    hid.path = NeldPath(instance);
    NameAsNeld(hid);
    hid.device = std::move(device);
    interfaces.push_back(hid);
    // The reference points into the vector, so adding another interface may invalidate it; finish
    // setting fields before the next AddNeld or AddOther.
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

// An interface with no device behind it counts as present for as long as it is listed; only a
// simulated device can come and go.
bool HidWorld::IsPresent(const HidInterface& hid) const { return hid.device == nullptr || hid.device->Present(); }

HMODULE HidWorld::LoadLibraryA(LPCSTR fileName)
{
    // The name has to match exactly, case included: "hid.dll" is refused.
    const bool ok = !hidDllMissing && std::strcmp(fileName, kHidDll) == 0;
    journal.Record(Call::LoadLibrary, fileName, ok);
    return ok ? HidModule() : nullptr;
}

FARPROC HidWorld::GetProcAddress(HMODULE module, LPCSTR procName)
{
    // Recorded as a request before the outcome is known, so an absent name shows up here without a
    // failure mark.
    journal.Record(Call::GetProcAddress, procName);
    if (module != HidModule() || absentNames.count(procName) != 0) return nullptr;
    return Export(procName);
}

void HidWorld::HidD_GetHidGuid(GUID* guid)
{
    journal.Record(Call::GetHidGuid);
    *guid = kHidInterfaceClass;
}

HDEVINFO HidWorld::SetupDiGetClassDevsA(const GUID* classGuid, PCSTR, HWND, DWORD flags)
{
    char detail[32];
    std::snprintf(detail, sizeof detail, "flags 0x%02x", static_cast<unsigned>(flags));
    journal.Record(Call::GetClassDevs, detail, !classDevsFails);
    // Must run before the list is read: an interface the hook adds on enumeration 2 is already in
    // that snapshot. Enumerations that fail are counted too.
    if (beforeEnumeration) beforeEnumeration(++enumerations_);
    if (classDevsFails) return INVALID_HANDLE_VALUE;
    // Holds copies of the paths, so later changes to `interfaces` do not disturb an enumeration
    // under way. Asking for another interface class creates a set with no paths in it instead of
    // failing.
    auto snapshot = std::make_shared<std::vector<std::string>>();
    if (platform::SameGuid(*classGuid, kHidInterfaceClass)) {
        for (const HidInterface& hid : interfaces)
            if (IsPresent(hid)) snapshot->push_back(hid.path);
    }
    return sets_.Create(std::move(snapshot));
}

BOOL HidWorld::SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA*, const GUID* classGuid, DWORD memberIndex,
                                           SP_DEVICE_INTERFACE_DATA* interfaceData)
{
    const BOOL ok = sets_.EnumInterface(set, classGuid, memberIndex, interfaceData);
    journal.Record(Call::EnumInterface, std::to_string(memberIndex), ok != FALSE);
    return ok;
}

BOOL HidWorld::SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                                SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                                DWORD* requiredSize, SP_DEVINFO_DATA*)
{
    using platform::stand_in::DetailStep;
    const std::string* path = sets_.PathOf(set, interfaceData);
    const HidInterface* hid = path != nullptr ? InterfaceAt(*path) : nullptr;
    // `hid` is null when the record is unknown or its interface has left the list since the
    // snapshot; neither case counts as a refusal.
    const bool refuse = hid != nullptr && hid->detailFails;
    switch (sets_.Detail(set, interfaceData, detail, detailSize, requiredSize, refuse)) {
    case DetailStep::UnknownRecord:
        journal.Record(Call::InterfaceDetail, "bad record", false);
        return FALSE;
    case DetailStep::SizeReported:
        // The override is written after Detail has run, so it replaces the size reported there.
        // This step returns FALSE although the size query did its job, as SetupAPI does, which is
        // why the journal marks it as failed.
        if (requiredSize != nullptr && hid != nullptr && hid->reportedDetailSize)
            *requiredSize = *hid->reportedDetailSize;
        journal.Record(Call::InterfaceDetail, "size " + std::to_string(detailSize), false);
        return FALSE;
    case DetailStep::Refused:
        journal.Record(Call::InterfaceDetail, *path, false);
        return FALSE;
    case DetailStep::Written:
        journal.Record(Call::InterfaceDetail, *path, true);
        return TRUE;
    }
    return FALSE;
}

BOOL HidWorld::SetupDiDestroyDeviceInfoList(HDEVINFO set)
{
    const BOOL ok = sets_.Destroy(set);
    journal.Record(Call::DestroyList, {}, ok != FALSE);
    return ok;
}

HANDLE HidWorld::CreateFileA(LPCSTR fileName, DWORD, DWORD shareMode, void*, DWORD, DWORD, HANDLE)
{
    HidInterface* target = nullptr;
    for (HidInterface& hid : interfaces)
        if (hid.path == fileName && IsPresent(hid)) target = &hid;
    bool openHere = false;
    // Looks through the open handles instead of keeping a flag on the interface, so closing one of
    // two handles leaves the path counted as open.
    handles_.ForEach([&](const std::string& open) { openHere = openHere || (target != nullptr && open == target->path); });
    // The other process holds it exclusively; our own earlier handle only
    // blocks an open that asks for exclusive use (share mode 0).
    const bool heldForAMoment = target != nullptr && target->heldForOpens > 0;
    // Each attempt on a present path uses up one count, even if the open would fail for another
    // reason. With heldForOpens = 2 the first two opens report a sharing violation and the third
    // can succeed.
    if (heldForAMoment) --target->heldForOpens;
    const bool held =
        target != nullptr && (target->heldByOther || heldForAMoment || (openHere && shareMode == 0));
    const bool ok = target != nullptr && !held && !target->accessDenied;
    journal.Record(Call::Open, fileName, ok);
    if (!ok) {
        // A missing path outranks a held one, and a held one outranks denied access. An interface
        // that is both held and denied therefore reports the sharing violation until the hold
        // ends. A successful open leaves the last error as it was.
        lastError_ = target == nullptr ? ERROR_FILE_NOT_FOUND : held ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    // The handle owns a copy of the path, which is looked up again at each use. Taking the
    // interface off the list leaves the handle open with nothing behind it until CloseHandle.
    return handles_.Add(std::make_unique<std::string>(target->path));
}

BOOL HidWorld::CloseHandle(HANDLE handle)
{
    const BOOL ok = handles_.Remove(handle);
    journal.Record(Call::Close, {}, ok != FALSE);
    return ok;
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

DWORD HidWorld::FeatureError(const HidInterface* hid) const
{
    // Separates a device that is gone from one that is there but refused the report. The null
    // device needs its own test, since IsPresent answers true for it.
    return hid == nullptr || hid->device == nullptr || !IsPresent(*hid) ? ERROR_DEVICE_NOT_CONNECTED
                                                                        : ERROR_GEN_FAILURE;
}

// The texts are those Linux gives for ENOENT, EACCES, EAGAIN, EBUSY, ENODEV and EIO, keyed here by
// the Windows error codes.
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
        // Tested before any holder, and `holder` stays 0, so the caller can tell a refusal by the
        // system from a device another process has.
        if (hid.reservationRefusal != ERROR_SUCCESS) {
            lastError_ = hid.reservationRefusal;
            return INVALID_HANDLE_VALUE;
        }
        if (hid.reservedBy == 0) continue;
        if (holder != nullptr) *holder = hid.reservedBy;
        // `holder` is filled in before this line, so the last refused attempt still names the
        // process. With reservedForAttempts = 2, two attempts fail and the third succeeds; a count
        // that starts at 0 never runs down, so that reservation stays.
        if (hid.reservedForAttempts > 0 && --hid.reservedForAttempts == 0) hid.reservedBy = 0;
        lastError_ = ERROR_BUSY;
        return INVALID_HANDLE_VALUE;
    }
    // Reached also for a path that no interface has: only a refusal or another holder stops a
    // reservation.
    reservationLog_.push_back(path);
    return reservations_.Add(std::make_unique<std::string>(path));
}

BOOL HidWorld::ReleaseDevice(HANDLE reservation) { return reservations_.Remove(reservation); }

std::string HidWorld::PortOfDevicePath(LPCSTR path)
{
    // The null test has to come first, because a std::string cannot be compared with a null
    // pointer. An unplugged device gives the same empty answer as an unknown port.
    for (const HidInterface& hid : interfaces)
        if (path != nullptr && hid.path == path && IsPresent(hid)) return hid.port;
    return {};
}

std::vector<std::string> HidWorld::ReservedPaths() const
{
    std::vector<std::string> paths;
    reservations_.ForEach([&](const std::string& path) { paths.push_back(path); });
    return paths;
}

HidInterface* HidWorld::Interface(HANDLE handle)
{
    const std::string* path = handles_.Find(handle);
    return path != nullptr ? InterfaceAt(*path) : nullptr;
}

HidInterface* HidWorld::InterfaceAt(const std::string& path)
{
    // The first match wins. The pointer is good only until `interfaces` grows or shrinks.
    for (HidInterface& hid : interfaces)
        if (hid.path == path) return &hid;
    return nullptr;
}

BOOLEAN HidWorld::HidD_GetManufacturerString(HANDLE device, PVOID buffer, ULONG length)
{
    return GetString(Call::ManufacturerString, device, buffer, length);
}

BOOLEAN HidWorld::HidD_GetProductString(HANDLE device, PVOID buffer, ULONG length)
{
    return GetString(Call::ProductString, device, buffer, length);
}

BOOLEAN HidWorld::GetString(Call which, HANDLE device, PVOID buffer, ULONG length)
{
    HidInterface* hid = Interface(device);
    const bool ok = hid != nullptr && !hid->stringsFail && IsPresent(*hid);
    journal.Record(which, {}, ok);
    auto* text = static_cast<wchar_t*>(buffer);
    // `length` is in bytes while the text is counted in wchar_t, which is 2 bytes on Windows and
    // usually 4 on Linux: 256 bytes hold 128 or 64 characters.
    const std::size_t capacity = length / sizeof(wchar_t);
    if (!ok) {
        // What a failed request leaves behind is not promised; make it junk.
        for (std::size_t i = 0; i < capacity; ++i) text[i] = L'Z';
        return 0;
    }
    const std::wstring& value = which == Call::ManufacturerString ? hid->manufacturer : hid->product;
    if (hid->stringsUnterminated) {
        // Repeats the value up to the last character and still reports success: "AB" in a buffer
        // of five becomes "ABABA". The substitute letter for an empty value avoids a remainder by
        // zero.
        for (std::size_t i = 0; i < capacity; ++i) text[i] = value.empty() ? L'U' : value[i % value.size()];
        return 1;
    }
    // Has to precede the next line, where `capacity - 1` would wrap round to a huge unsigned
    // number for a capacity of zero.
    if (capacity == 0) return 0;
    // One place is kept for the terminator, so a longer value is cut: with a capacity of 4, "ABCD"
    // arrives as "ABC".
    const std::size_t n = value.size() < capacity - 1 ? value.size() : capacity - 1;
    std::wmemcpy(text, value.data(), n);
    text[n] = L'\0';
    return 1;
}

BOOLEAN HidWorld::HidD_GetFeature(HANDLE device, PVOID report, ULONG length)
{
    HidInterface* hid = Interface(device);
    auto* bytes = static_cast<std::uint8_t*>(report);
    const bool ok = hid != nullptr && hid->device != nullptr && hid->device->GetFeature(bytes, length);
    // A journal that keeps nothing is not worth the hex.
    journal.Record(Call::GetFeature, ok && journal.recording ? Hex(bytes, length) : std::string(), ok);
    if (!ok) lastError_ = FeatureError(hid);
    return ok ? 1 : 0;
}

BOOLEAN HidWorld::HidD_SetFeature(HANDLE device, PVOID report, ULONG length)
{
    HidInterface* hid = Interface(device);
    auto* bytes = static_cast<std::uint8_t*>(report);
    const bool ok = hid != nullptr && hid->device != nullptr && hid->device->SetFeature(bytes, length);
    // The bytes are journaled even when the request fails, as they come from the caller;
    // HidD_GetFeature has bytes worth keeping only after a success.
    journal.Record(Call::SetFeature, journal.recording ? Hex(bytes, length) : std::string(), ok);
    if (!ok) lastError_ = FeatureError(hid);
    return ok ? 1 : 0;
}

}  // namespace sim
