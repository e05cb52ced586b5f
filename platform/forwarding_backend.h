// A backend that passes every call to another one, so that a wrapper or a
// test double overrides only what it changes.
#pragma once

#include "platform/backend.h"

namespace platform {

// Keeps no state beyond the reference to the wrapped backend. Overrides in a derived class affect
// only callers that come through the wrapper: calls the inner backend makes on itself stay inside
// it.
class ForwardingBackend : public Backend {
public:
    // The reference is not owned, so the inner backend must outlive this object.
    explicit ForwardingBackend(Backend& inner) : inner_(inner) {}

    HMODULE LoadLibraryA(LPCSTR fileName) override { return inner_.LoadLibraryA(fileName); }
    // The address comes back as the inner backend gave it, so calls made through it bypass this
    // wrapper. To change such an entry point, override this method and return another address.
    FARPROC GetProcAddress(HMODULE module, LPCSTR procName) override
    {
        return inner_.GetProcAddress(module, procName);
    }
    HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent, DWORD flags) override
    {
        return inner_.SetupDiGetClassDevsA(classGuid, enumerator, parent, flags);
    }
    BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* deviceInfo, const GUID* classGuid,
                                     DWORD memberIndex, SP_DEVICE_INTERFACE_DATA* interfaceData) override
    {
        return inner_.SetupDiEnumDeviceInterfaces(set, deviceInfo, classGuid, memberIndex, interfaceData);
    }
    BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD detailSize,
                                          DWORD* requiredSize, SP_DEVINFO_DATA* deviceInfo) override
    {
        return inner_.SetupDiGetDeviceInterfaceDetailA(set, interfaceData, detail, detailSize, requiredSize,
                                                       deviceInfo);
    }
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) override { return inner_.SetupDiDestroyDeviceInfoList(set); }
    HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                       DWORD flags, HANDLE templateFile) override
    {
        return inner_.CreateFileA(fileName, access, shareMode, security, creation, flags, templateFile);
    }
    BOOL CloseHandle(HANDLE handle) override { return inner_.CloseHandle(handle); }
    // Sleep and GetTickCount64 are forwarded separately; a test double that fakes one clock has to
    // override both to keep them in step.
    void Sleep(DWORD milliseconds) override { inner_.Sleep(milliseconds); }
    std::uint64_t GetTickCount64() override { return inner_.GetTickCount64(); }
    BOOL Beep(DWORD frequency, DWORD duration) override { return inner_.Beep(frequency, duration); }
    BOOL MessageBeep(UINT type) override { return inner_.MessageBeep(type); }
    // The last error lives in the inner backend. An override that fails by itself has to call
    // SetLastError for its reason to show up here.
    DWORD GetLastError() override { return inner_.GetLastError(); }
    void SetLastError(DWORD error) override { inner_.SetLastError(error); }
    std::string ErrorText(DWORD error) override { return inner_.ErrorText(error); }
    // The reservation handle is the inner backend's own, so an override that hands out different
    // handles must override ReleaseDevice as well.
    HANDLE ReserveDevice(LPCSTR path, DWORD* holder) override { return inner_.ReserveDevice(path, holder); }
    BOOL ReleaseDevice(HANDLE reservation) override { return inner_.ReleaseDevice(reservation); }
    std::string PortOfDevicePath(LPCSTR path) override { return inner_.PortOfDevicePath(path); }

protected:
    // Lets an override do the real call around its own change.
    Backend& inner() { return inner_; }

private:
    Backend& inner_;
};

}  // namespace platform
