#include "platform/linux/hid_entry_points.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/hidraw_ioctls.h"
#include "platform/linux/last_error.h"

namespace platform::linuxhost {
namespace {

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

}  // namespace

BOOLEAN RequestString(const KeptNode* node, std::string HidrawNode::*which, PVOID buffer, ULONG bufferLength)
{
    const std::size_t maxChars = bufferLength / sizeof(wchar_t);
    if (node == nullptr || buffer == nullptr || maxChars == 0) return FALSE;
    const std::wstring text = WideText(node->description().*which);
    const std::size_t chars = std::min(text.size(), maxChars - 1);
    auto* const out = static_cast<wchar_t*>(buffer);
    std::copy_n(text.begin(), chars, out);
    out[chars] = L'\0';
    return TRUE;
}

BOOLEAN GetFeatureReport(KeptNode* node, PVOID report, ULONG reportLength)
{
    if (node == nullptr || report == nullptr || reportLength == 0) return FALSE;
    const int moved = HidrawGetFeature(node->fd(), static_cast<unsigned char*>(report), reportLength);
    return MovedWhole(*node, moved, reportLength) ? TRUE : FALSE;
}

BOOLEAN SetFeatureReport(KeptNode* node, PVOID report, ULONG reportLength)
{
    if (node == nullptr || report == nullptr || reportLength == 0) return FALSE;
    const int moved = HidrawSetFeature(node->fd(), static_cast<const unsigned char*>(report), reportLength);
    return MovedWhole(*node, moved, reportLength) ? TRUE : FALSE;
}

}  // namespace platform::linuxhost
