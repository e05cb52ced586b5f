#include "platform/linux/hid_entry_points.h"

#include <cerrno>

#include "platform/hid_exports.h"
#include "platform/hid_interface_class.h"
#include "platform/linux/device_handles.h"
#include "platform/linux/hidapi_calls.h"
#include "platform/linux/last_error.h"

namespace platform::hidraw {
namespace {

// What HidP_GetCaps answers for preparsed data it does not know.
constexpr LONG HIDP_STATUS_INVALID_PREPARSED_DATA = static_cast<LONG>(0xC0110001u);

using StringRequest = int (*)(HidConnection*, wchar_t*, std::size_t);

void PLATFORM_API GetHidGuid(GUID* hidGuid)
{
    if (hidGuid != nullptr) *hidGuid = HID_INTERFACE_CLASS;
}

// The length is in bytes, as on Windows; wchar_t is 4 of them here.
BOOLEAN RequestString(StringRequest request, HANDLE device, PVOID buffer, ULONG bufferLength)
{
    HidConnection* const connection = ConnectionOf(device);
    const std::size_t maxChars = bufferLength / sizeof(wchar_t);
    if (connection == nullptr || buffer == nullptr || maxChars == 0) return FALSE;
    auto* const text = static_cast<wchar_t*>(buffer);
    if (request(connection, text, maxChars) != 0) {
        text[0] = L'\0';
        return FALSE;
    }
    text[maxChars - 1] = L'\0';
    return TRUE;
}

BOOLEAN PLATFORM_API GetManufacturerString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    return RequestString(&HidGetManufacturerString, device, buffer, bufferLength);
}

BOOLEAN PLATFORM_API GetProductString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    return RequestString(&HidGetProductString, device, buffer, bufferLength);
}

// A report that moved only in part is a failed report: the device protocol
// has no use for half a packet.
bool MovedWhole(int moved, ULONG reportLength)
{
    if (moved < 0) {
        SetLastErrno(errno);
        return false;
    }
    if (static_cast<ULONG>(moved) == reportLength) return true;
    SetLastError(ERROR_GEN_FAILURE);
    return false;
}

BOOLEAN PLATFORM_API GetFeature(HANDLE device, PVOID report, ULONG reportLength)
{
    HidConnection* const connection = ConnectionOf(device);
    if (connection == nullptr || report == nullptr || reportLength == 0) return FALSE;
    const int moved = HidGetFeatureReport(connection, static_cast<unsigned char*>(report), reportLength);
    return MovedWhole(moved, reportLength) ? TRUE : FALSE;
}

BOOLEAN PLATFORM_API SetFeature(HANDLE device, PVOID report, ULONG reportLength)
{
    HidConnection* const connection = ConnectionOf(device);
    if (connection == nullptr || report == nullptr || reportLength == 0) return FALSE;
    const int moved = HidSendFeatureReport(connection, static_cast<const unsigned char*>(report), reportLength);
    return MovedWhole(moved, reportLength) ? TRUE : FALSE;
}

// Resolved by the program and never called; they only have to exist, and
// fail as they would for a device without such reports.
BOOLEAN PLATFORM_API GetInputReport(HANDLE, PVOID, ULONG) { return FALSE; }
BOOLEAN PLATFORM_API GetNumInputBuffers(HANDLE, ULONG*) { return FALSE; }
BOOLEAN PLATFORM_API GetPreparsedData(HANDLE, PVOID* preparsedData)
{
    if (preparsedData != nullptr) *preparsedData = nullptr;
    return FALSE;
}
BOOLEAN PLATFORM_API FreePreparsedData(PVOID) { return FALSE; }
LONG PLATFORM_API GetCaps(PVOID, PVOID) { return HIDP_STATUS_INVALID_PREPARSED_DATA; }

// Each entry has the type the program will cast it back to.
const HidExport kExports[] = {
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

}  // namespace

FARPROC HidEntryPoint(const char* name) { return FindExport(kExports, name); }

}  // namespace platform::hidraw
