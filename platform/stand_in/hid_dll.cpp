#include "platform/stand_in/hid_dll.h"

#include <cstring>

namespace platform::stand_in {
namespace {

// What HidP_GetCaps answers for preparsed data it does not know.
constexpr LONG HIDP_STATUS_INVALID_PREPARSED_DATA = static_cast<LONG>(0xC0110001u);

// The one piece of process-wide state of a stand-in: plain function pointers
// carry no object, so they find theirs here.
HidDll* active = nullptr;

void PLATFORM_API GetHidGuid(GUID* hidGuid)
{
    if (active != nullptr && hidGuid != nullptr) active->HidD_GetHidGuid(hidGuid);
}
BOOLEAN PLATFORM_API GetManufacturerString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    return active != nullptr ? active->HidD_GetManufacturerString(device, buffer, bufferLength) : FALSE;
}
BOOLEAN PLATFORM_API GetProductString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    return active != nullptr ? active->HidD_GetProductString(device, buffer, bufferLength) : FALSE;
}
BOOLEAN PLATFORM_API GetFeature(HANDLE device, PVOID report, ULONG reportLength)
{
    return active != nullptr ? active->HidD_GetFeature(device, report, reportLength) : FALSE;
}
BOOLEAN PLATFORM_API SetFeature(HANDLE device, PVOID report, ULONG reportLength)
{
    return active != nullptr ? active->HidD_SetFeature(device, report, reportLength) : FALSE;
}

// The program resolves these five and never calls them; they only have to
// exist, and fail as they would for a device without such reports.
BOOLEAN PLATFORM_API GetInputReport(HANDLE, PVOID, ULONG) { return FALSE; }
BOOLEAN PLATFORM_API GetNumInputBuffers(HANDLE, ULONG*) { return FALSE; }
BOOLEAN PLATFORM_API GetPreparsedData(HANDLE, PVOID* preparsedData)
{
    if (preparsedData != nullptr) *preparsedData = nullptr;
    return FALSE;
}
BOOLEAN PLATFORM_API FreePreparsedData(PVOID) { return FALSE; }
LONG PLATFORM_API GetCaps(PVOID, PVOID) { return HIDP_STATUS_INVALID_PREPARSED_DATA; }

struct HidExport {
    const char* name;
    FARPROC entry;
};

template <typename F>
FARPROC AsFarProc(F f)
{
    return EntryPointCast<FARPROC>(f);
}

FARPROC FindExport(const char* name)
{
    // Built on first use: a program's static initialisation may resolve its
    // entry points before this file's statics exist. Each entry has the type
    // the program casts it back to.
    static const HidExport exports[] = {
        {"HidD_GetHidGuid", AsFarProc<HidD_GetHidGuid_t>(&GetHidGuid)},
        {"HidD_GetManufacturerString", AsFarProc<HidD_GetString_t>(&GetManufacturerString)},
        {"HidD_GetProductString", AsFarProc<HidD_GetString_t>(&GetProductString)},
        {"HidD_GetFeature", AsFarProc<HidD_GetFeature_t>(&GetFeature)},
        {"HidD_SetFeature", AsFarProc<HidD_SetFeature_t>(&SetFeature)},
        {"HidD_GetNumInputBuffers", AsFarProc<HidD_GetNumInputBuffers_t>(&GetNumInputBuffers)},
        {"HidD_GetInputReport", AsFarProc<HidD_GetInputReport_t>(&GetInputReport)},
        {"HidD_GetPreparsedData", AsFarProc<HidD_GetPreparsedData_t>(&GetPreparsedData)},
        {"HidP_GetCaps", AsFarProc<HidP_GetCaps_t>(&GetCaps)},
        {"HidD_FreePreparsedData", AsFarProc<HidD_FreePreparsedData_t>(&FreePreparsedData)},
    };
    if (name == nullptr) return nullptr;
    for (const HidExport& e : exports)
        if (std::strcmp(e.name, name) == 0) return e.entry;
    return nullptr;
}

}  // namespace

HidDll::~HidDll()
{
    if (active == this) active = nullptr;
}

FARPROC HidDll::Export(const char* name)
{
    const FARPROC entry = FindExport(name);
    if (entry != nullptr) active = this;
    return entry;
}

}  // namespace platform::stand_in
