// Records every feature report exchanged with a device, in order, one line
// each: "set " or "get " and the 42 report bytes as lower-case hex. It wraps
// whichever platform is in use, so a trace of a real device reads like one of
// the simulated device.
#pragma once

#include <cstdio>

#include "platform/backend.h"

namespace cli {

class ReportTrace final : public platform::Backend {
public:
    ReportTrace(platform::Backend& inner, std::FILE* out);
    ~ReportTrace() override;
    ReportTrace(const ReportTrace&) = delete;
    ReportTrace& operator=(const ReportTrace&) = delete;

    HMODULE LoadLibraryA(LPCSTR fileName) override { return inner_.LoadLibraryA(fileName); }
    FARPROC GetProcAddress(HMODULE module, LPCSTR procName) override;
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
    void Sleep(DWORD milliseconds) override { inner_.Sleep(milliseconds); }
    BOOL Beep(DWORD frequency, DWORD duration) override { return inner_.Beep(frequency, duration); }
    BOOL MessageBeep(UINT type) override { return inner_.MessageBeep(type); }

    // The traced entry points; a successful exchange is written as one line.
    BOOLEAN GetFeature(HANDLE device, PVOID report, ULONG length);
    BOOLEAN SetFeature(HANDLE device, PVOID report, ULONG length);

private:
    void Write(const char* direction, const void* report, ULONG length);

    platform::Backend& inner_;
    std::FILE* out_;
    HidD_GetFeature_t innerGet_ = nullptr;
    HidD_SetFeature_t innerSet_ = nullptr;
};

}  // namespace cli
