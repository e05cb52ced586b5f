// The simulated HID world: SetupAPI, HID.DLL and the kernel's device handles
// over a list of HID interfaces, some of them backed by a simulated NELD device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "sim/world/journal.h"
#include "platform/stand_in/device_info_sets.h"
#include "platform/stand_in/handle_table.h"
#include "platform/stand_in/hid_dll.h"
#include "sim/device/neld_device.h"

namespace sim {

// {4D1E55B2-F16F-11CF-88CB-001111000030}, the HID device interface class.
extern const GUID kHidInterfaceClass;

struct HidInterface {
    std::string path;
    std::wstring manufacturer;
    std::wstring product;
    bool stringsFail = false;          // both string requests fail (leaving junk in the buffer)
    bool stringsUnterminated = false;  // strings fill the whole buffer with no terminator
    bool heldByOther = false;          // another process has it open
    unsigned heldForOpens = 0;         // another holder has it for this many more open attempts
    bool accessDenied = false;         // opens are refused for lack of permission
    DWORD reservedBy = 0;              // another process of ours has reserved it (its ID)
    unsigned reservedForAttempts = 0;  // ...only for this many more reservation attempts (0: for good)
    DWORD reservationRefusal = ERROR_SUCCESS;  // the system refuses every reservation with this error
    std::optional<DWORD> reportedDetailSize;  // overrides the size the detail query reports
    bool detailFails = false;                 // the second detail call fails
    std::shared_ptr<sim::NeldDevice> device;       // null: an interface with no NELD behind it
    std::string port;                                        // the port it is plugged into; empty: unknown
};

// Gives `hid` the strings a NELD device names itself with.
void NameAsNeld(HidInterface& hid);

// Sleeps are recorded; in virtual time they only advance the clock.
class Clock {
public:
    bool realTime = false;
    bool recording = true;  // keeps every sleep for Sleeps()
    void Sleep(DWORD milliseconds);
    std::uint64_t NowMs() const { return nowMs_; }
    // Virtual time, or in real time the steady clock's, so a deadline holds in both.
    std::uint64_t TickMs() const;
    const std::vector<DWORD>& Sleeps() const { return sleeps_; }

private:
    std::uint64_t nowMs_ = 0;
    std::vector<DWORD> sleeps_;
};

class HidWorld : public platform::Backend, public platform::stand_in::HidDll {
public:

    std::vector<HidInterface> interfaces;
    bool hidDllMissing = false;
    std::set<std::string> absentNames;  // names HID.DLL does not export
    bool classDevsFails = false;
    // Runs before each enumeration snapshot (counted from 1), to change the
    // world in the middle of one lookup.
    std::function<void(unsigned enumeration)> beforeEnumeration;
    Clock clock;
    Journal journal;

    // The path of a NELD interface with this instance part.
    static std::string NeldPath(const std::string& instance);
    // An interface that passes the NELD path filter, backed by `device`.
    HidInterface& AddNeld(std::shared_ptr<sim::NeldDevice> device, const std::string& instance = "7&1a2b3c4d&0&0000");
    HidInterface& AddOther(const std::string& path, const std::wstring& manufacturer, const std::wstring& product);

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
    std::uint64_t GetTickCount64() override { return clock.TickMs(); }
    BOOL Beep(DWORD frequency, DWORD duration) override;
    BOOL MessageBeep(UINT type) override;
    DWORD GetLastError() override { return lastError_; }
    void SetLastError(DWORD error) override { lastError_ = error; }
    std::string ErrorText(DWORD error) override;
    HANDLE ReserveDevice(LPCSTR path, DWORD* holder) override;
    BOOL ReleaseDevice(HANDLE reservation) override;
    std::string PortOfDevicePath(LPCSTR path) override;

    // The HID.DLL entry points this world hands out.
    void HidD_GetHidGuid(GUID* guid) override;
    BOOLEAN HidD_GetManufacturerString(HANDLE device, PVOID buffer, ULONG length) override;
    BOOLEAN HidD_GetProductString(HANDLE device, PVOID buffer, ULONG length) override;
    BOOLEAN HidD_GetFeature(HANDLE device, PVOID report, ULONG length) override;
    BOOLEAN HidD_SetFeature(HANDLE device, PVOID report, ULONG length) override;

    std::size_t OpenHandles() const { return handles_.Count(); }
    std::size_t OpenSets() const { return sets_.OpenSets(); }
    // The paths this process holds reservations on, one entry per reservation.
    std::vector<std::string> ReservedPaths() const;
    // Every reservation this process made, in order.
    const std::vector<std::string>& ReservationLog() const { return reservationLog_; }

protected:
    HidInterface* Interface(HANDLE handle);
    HidInterface* InterfaceAt(const std::string& path);

private:
    bool IsPresent(const HidInterface& hid) const;
    DWORD FeatureError(const HidInterface* hid) const;
    BOOLEAN GetString(Call which, HANDLE device, PVOID buffer, ULONG length);

    platform::stand_in::DeviceInfoSets sets_;
    platform::stand_in::HandleTable<std::string> handles_;       // handle -> path
    platform::stand_in::HandleTable<std::string> reservations_;  // reservation -> path
    std::vector<std::string> reservationLog_;
    DWORD lastError_ = ERROR_SUCCESS;
    unsigned enumerations_ = 0;
};

// A world installed as the platform for the life of a scope.
class ScopedWorld : public HidWorld {
public:
    ScopedWorld() : previous_(platform::Install(this)) {}
    ~ScopedWorld() override { platform::Install(previous_); }
    ScopedWorld(const ScopedWorld&) = delete;
    ScopedWorld& operator=(const ScopedWorld&) = delete;

private:
    platform::Backend* previous_;
};

// Hex of a byte sequence as "00 0a ff", the form journal entries use.
std::string Hex(const std::uint8_t* bytes, std::size_t length);

}  // namespace sim
