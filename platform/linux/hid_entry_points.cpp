#include "platform/linux/hid_entry_points.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/hid_exports.h"
#include "platform/hid_interface_class.h"
#include "platform/linux/device_handles.h"
#include "platform/linux/hidraw_ioctls.h"
#include "platform/linux/last_error.h"

namespace platform::linuxhost {
namespace {

// What HidP_GetCaps answers for preparsed data it does not know.
constexpr LONG HIDP_STATUS_INVALID_PREPARSED_DATA = static_cast<LONG>(0xC0110001u);

void PLATFORM_API GetHidGuid(GUID* hidGuid)
{
    if (hidGuid != nullptr) *hidGuid = HID_INTERFACE_CLASS;
}

// The kernel's UTF-8 in the program's wide characters, converted as hidapi
// converts it (in the current locale), so the identity strings come out as
// they always did; text with no wide form is empty.
std::wstring WideText(const std::string& text)
{
    const std::size_t length = std::mbstowcs(nullptr, text.c_str(), 0);
    if (length == static_cast<std::size_t>(-1)) return {};
    std::vector<wchar_t> wide(length + 1, L'\0');
    std::mbstowcs(wide.data(), text.c_str(), wide.size());
    return std::wstring(wide.data(), length);
}

// The length is in bytes, as on Windows; wchar_t is 4 of them here.
BOOLEAN RequestString(std::string HidrawNode::*which, HANDLE device, PVOID buffer, ULONG bufferLength)
{
    const KeptNode* const node = NodeOf(device);
    const std::size_t maxChars = bufferLength / sizeof(wchar_t);
    if (node == nullptr || buffer == nullptr || maxChars == 0) return FALSE;
    const std::wstring text = WideText(node->description().*which);
    const std::size_t chars = std::min(text.size(), maxChars - 1);
    auto* const out = static_cast<wchar_t*>(buffer);
    std::copy_n(text.begin(), chars, out);
    out[chars] = L'\0';
    return TRUE;
}

BOOLEAN PLATFORM_API GetManufacturerString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    return RequestString(&HidrawNode::manufacturer, device, buffer, bufferLength);
}

BOOLEAN PLATFORM_API GetProductString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    return RequestString(&HidrawNode::product, device, buffer, bufferLength);
}

// A report that moved only in part is a failed report: the device protocol
// has no use for half a packet. A device the kernel says is gone is never
// used again; the next open looks for it afresh.
bool MovedWhole(KeptNode& node, int moved, ULONG reportLength)
{
    if (moved < 0) {
        if (errno == ENODEV) node.MarkGone();
        SetLastErrno(errno);
        return false;
    }
    if (static_cast<ULONG>(moved) == reportLength) return true;
    SetLastError(ERROR_GEN_FAILURE);
    return false;
}

BOOLEAN PLATFORM_API GetFeature(HANDLE device, PVOID report, ULONG reportLength)
{
    KeptNode* const node = NodeOf(device);
    if (node == nullptr || report == nullptr || reportLength == 0) return FALSE;
    const int moved = HidrawGetFeature(node->fd(), static_cast<unsigned char*>(report), reportLength);
    return MovedWhole(*node, moved, reportLength) ? TRUE : FALSE;
}

BOOLEAN PLATFORM_API SetFeature(HANDLE device, PVOID report, ULONG reportLength)
{
    KeptNode* const node = NodeOf(device);
    if (node == nullptr || report == nullptr || reportLength == 0) return FALSE;
    const int moved = HidrawSetFeature(node->fd(), static_cast<const unsigned char*>(report), reportLength);
    return MovedWhole(*node, moved, reportLength) ? TRUE : FALSE;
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

}  // namespace

FARPROC HidEntryPoint(const char* name)
{
    // Built on first use: the window's library resolves its entry points
    // during static initialisation, maybe before this file's statics exist.
    // Each entry has the type the program will cast it back to.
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
    return FindExport(exports, name);
}

}  // namespace platform::linuxhost
