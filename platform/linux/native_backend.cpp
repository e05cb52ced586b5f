// Placeholder native backend for Linux until the hidraw backend lands: no HID
// library, no interfaces, real sleeps, silent sounds.
#include <chrono>
#include <thread>

#include "platform/backend.h"

namespace platform {
namespace {

class NoHidBackend final : public Backend {
public:
    HMODULE LoadLibraryA(LPCSTR) override { return nullptr; }
    FARPROC GetProcAddress(HMODULE, LPCSTR) override { return nullptr; }
    HDEVINFO SetupDiGetClassDevsA(const GUID*, PCSTR, HWND, DWORD) override { return INVALID_HANDLE_VALUE; }
    BOOL SetupDiEnumDeviceInterfaces(HDEVINFO, SP_DEVINFO_DATA*, const GUID*, DWORD,
                                     SP_DEVICE_INTERFACE_DATA*) override
    {
        return FALSE;
    }
    BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO, SP_DEVICE_INTERFACE_DATA*, SP_DEVICE_INTERFACE_DETAIL_DATA_A*,
                                          DWORD, DWORD*, SP_DEVINFO_DATA*) override
    {
        return FALSE;
    }
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO) override { return FALSE; }
    HANDLE CreateFileA(LPCSTR, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) override { return INVALID_HANDLE_VALUE; }
    BOOL CloseHandle(HANDLE) override { return FALSE; }
    void Sleep(DWORD milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
    BOOL Beep(DWORD, DWORD) override { return TRUE; }
    BOOL MessageBeep(UINT) override { return TRUE; }
};

}  // namespace

Backend& NativeBackend()
{
    static NoHidBackend backend;
    return backend;
}

}  // namespace platform
