// The seam between the core and the operating system: every Windows service
// the core calls goes through the backend installed here, so the same core
// runs over Win32, over hidraw, or over the simulated HID world.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;

    virtual HMODULE LoadLibraryA(LPCSTR fileName) = 0;
    virtual FARPROC GetProcAddress(HMODULE module, LPCSTR procName) = 0;

    virtual HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent,
                                          DWORD flags) = 0;
    virtual BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* deviceInfo,
                                             const GUID* interfaceClassGuid, DWORD memberIndex,
                                             SP_DEVICE_INTERFACE_DATA* interfaceData) = 0;
    virtual BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                                  SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail,
                                                  DWORD detailSize, DWORD* requiredSize,
                                                  SP_DEVINFO_DATA* deviceInfo) = 0;
    virtual BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) = 0;

    virtual HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security,
                               DWORD creation, DWORD flags, HANDLE templateFile) = 0;
    virtual BOOL CloseHandle(HANDLE handle) = 0;

    virtual void Sleep(DWORD milliseconds) = 0;
    // Milliseconds on a clock that only moves forward, for deadlines; the
    // same clock that Sleep is measured on.
    virtual std::uint64_t GetTickCount64() = 0;
    virtual BOOL Beep(DWORD frequency, DWORD duration) = 0;
    virtual BOOL MessageBeep(UINT type) = 0;

    // Why the latest call that failed failed, as a Windows error code; the
    // core reads it to retry a short collision and to explain a failure.
    virtual DWORD GetLastError() = 0;
    virtual void SetLastError(DWORD error) = 0;
    // Plain text for an error code of this backend.
    virtual std::string ErrorText(DWORD error) = 0;

    // Holds the device at `path` for the length of one run (an update, one
    // read-ID transaction) against every other process of ours. Returns the
    // reservation, or INVALID_HANDLE_VALUE while another process holds one,
    // with that process's ID in `holder` (0 when it cannot be told).
    virtual HANDLE ReserveDevice(LPCSTR path, DWORD* holder) = 0;
    virtual BOOL ReleaseDevice(HANDLE reservation) = 0;

    // The physical port the device at `path` is plugged into, in the
    // platform's own words; empty when the platform cannot tell.
    virtual std::string PortOfDevicePath(LPCSTR path) = 0;
};

// The backend of the platform the program was built for.
Backend& NativeBackend();

// The backend in use: the native one unless another has been installed.
Backend& Current();

// Makes `backend` current and returns the one it replaces (null for native).
Backend* Install(Backend* backend);

// Installs a backend for the life of a scope and puts the previous one back.
class ScopedBackend {
public:
    explicit ScopedBackend(Backend& backend) : previous_(Install(&backend)) {}
    ~ScopedBackend() { Install(previous_); }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    Backend* previous_;
};

// The Windows-named services, as the core calls them.
inline HMODULE LoadLibraryA(LPCSTR fileName) { return Current().LoadLibraryA(fileName); }
inline FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    return Current().GetProcAddress(module, procName);
}
inline HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent, DWORD flags)
{
    return Current().SetupDiGetClassDevsA(classGuid, enumerator, parent, flags);
}
inline BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* deviceInfo, const GUID* classGuid,
                                        DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* interfaceData)
{
    return Current().SetupDiEnumDeviceInterfaces(set, deviceInfo, classGuid, memberIndex, interfaceData);
}
inline BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                             SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                             DWORD* requiredSize, SP_DEVINFO_DATA* deviceInfo)
{
    return Current().SetupDiGetDeviceInterfaceDetailA(set, interfaceData, detail, detailSize, requiredSize,
                                                      deviceInfo);
}
inline BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) { return Current().SetupDiDestroyDeviceInfoList(set); }
inline HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                          DWORD flags, HANDLE templateFile)
{
    return Current().CreateFileA(fileName, access, shareMode, security, creation, flags, templateFile);
}
inline BOOL CloseHandle(HANDLE handle) { return Current().CloseHandle(handle); }
inline void Sleep(DWORD milliseconds) { Current().Sleep(milliseconds); }
inline std::uint64_t GetTickCount64() { return Current().GetTickCount64(); }
inline BOOL Beep(DWORD frequency, DWORD duration) { return Current().Beep(frequency, duration); }
inline BOOL MessageBeep(UINT type) { return Current().MessageBeep(type); }
inline DWORD GetLastError() { return Current().GetLastError(); }
inline void SetLastError(DWORD error) { Current().SetLastError(error); }
inline std::string ErrorText(DWORD error) { return Current().ErrorText(error); }
inline HANDLE ReserveDevice(LPCSTR path, DWORD* holder) { return Current().ReserveDevice(path, holder); }
inline BOOL ReleaseDevice(HANDLE reservation) { return Current().ReleaseDevice(reservation); }

}  // namespace platform
