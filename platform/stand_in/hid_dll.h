// HID.DLL as a stand-in hands it out: the entry points are plain functions
// with the published signatures, and they reach the stand-in that handed
// them out through the one pointer kept here.
#pragma once

#include "platform/win_types.h"

namespace platform::stand_in {

class HidDll {
public:
    HidDll() = default;
    HidDll(const HidDll&) = delete;
    HidDll& operator=(const HidDll&) = delete;
    // Not movable either: the entry points it handed out find it by its
    // address, which a moved-from object would leave behind.
    HidDll(HidDll&&) = delete;
    HidDll& operator=(HidDll&&) = delete;
    // Entry points handed out by a stand-in that is gone must not reach it.
    virtual ~HidDll();

    // The entry point named `name` (case-sensitive, as GetProcAddress is), or
    // null; from then on every entry point reaches this stand-in.
    FARPROC Export(const char* name);

    virtual void HidD_GetHidGuid(GUID* hidGuid) = 0;
    virtual BOOLEAN HidD_GetManufacturerString(HANDLE device, PVOID buffer, ULONG bufferLength) = 0;
    virtual BOOLEAN HidD_GetProductString(HANDLE device, PVOID buffer, ULONG bufferLength) = 0;
    virtual BOOLEAN HidD_GetFeature(HANDLE device, PVOID report, ULONG reportLength) = 0;
    virtual BOOLEAN HidD_SetFeature(HANDLE device, PVOID report, ULONG reportLength) = 0;
};

}  // namespace platform::stand_in
