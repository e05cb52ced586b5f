// The native backend on Windows: every service goes straight to Win32.
#include "platform/backend.h"
#include "platform/windows/device_port.h"
#include "platform/windows/device_reservation.h"
#include "platform/windows/system_message.h"

namespace platform {
namespace {

// Holds no state: calls pass straight through, so results, handles and the thread's last error are
// those the callee left. The leading :: matters, since inside the class the bare name would find
// the member itself and recurse without end.
class Win32Backend final : public Backend {
public:
    HMODULE LoadLibraryA(LPCSTR fileName) override { return ::LoadLibraryA(fileName); }
    FARPROC GetProcAddress(HMODULE module, LPCSTR procName) override { return ::GetProcAddress(module, procName); }

    HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent, DWORD flags) override
    {
        return ::SetupDiGetClassDevsA(classGuid, enumerator, parent, flags);
    }
    BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* deviceInfo, const GUID* interfaceClassGuid,
                                     DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* interfaceData) override
    {
        return ::SetupDiEnumDeviceInterfaces(set, deviceInfo, interfaceClassGuid, memberIndex, interfaceData);
    }
    BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                          DWORD* requiredSize, SP_DEVINFO_DATA* deviceInfo) override
    {
        return ::SetupDiGetDeviceInterfaceDetailA(set, interfaceData, detail, detailSize, requiredSize, deviceInfo);
    }
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) override { return ::SetupDiDestroyDeviceInfoList(set); }

    HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                       DWORD flags, HANDLE templateFile) override
    {
        // A void pointer does not convert to LPSECURITY_ATTRIBUTES by itself in C++, hence the
        // cast. A failed open gives INVALID_HANDLE_VALUE, not null.
        return ::CreateFileA(fileName, access, shareMode, static_cast<LPSECURITY_ATTRIBUTES>(security), creation,
                             flags, templateFile);
    }
    BOOL CloseHandle(HANDLE handle) override { return ::CloseHandle(handle); }

    void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
    // 64 bits wide, so it does not wrap after about 49.7 days as the 32-bit tick count does.
    std::uint64_t GetTickCount64() override { return ::GetTickCount64(); }
    BOOL Beep(DWORD frequency, DWORD duration) override { return ::Beep(frequency, duration); }
    BOOL MessageBeep(UINT type) override { return ::MessageBeep(type); }

    DWORD GetLastError() override { return ::GetLastError(); }
    void SetLastError(DWORD error) override { ::SetLastError(error); }
    std::string ErrorText(DWORD error) override { return win32::SystemMessage(error); }
    HANDLE ReserveDevice(LPCSTR path, DWORD* holder) override { return win32::ReserveDevicePath(path, holder); }
    // Takes only what ReserveDevice returned: that value is the address of a table entry, not a
    // kernel handle, so CloseHandle cannot end a reservation. Windows lets only the owning thread
    // release a mutex, so call this on the thread that reserved.
    BOOL ReleaseDevice(HANDLE reservation) override { return win32::ReleaseDeviceReservation(reservation); }
    std::string PortOfDevicePath(LPCSTR path) override { return win32::PortOfInterfacePath(path); }
};

}  // namespace

Backend& NativeBackend()
{
    // Built on the first call and shared by all callers until the process exits.
    static Win32Backend backend;
    return backend;
}

}  // namespace platform
