// What makes a NELD device, written once: its USB vendor and product and the
// filter they make in an interface path, the two strings it names itself
// with and the identity string they make, and the HID interface class its
// paths carry. The udev rule and the metainfo are generated from this file
// when the project is configured (cmake/neld_identity.cmake).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/win_types.h"

namespace platform {

inline constexpr std::uint16_t NELD_VENDOR_ID = 0x0912;
inline constexpr std::uint16_t NELD_PRODUCT_ID = 0xA077;
// As SetupAPI writes the pair into an interface path.
inline constexpr const char* NELD_PATH_FILTER = "vid_0912&pid_a077";

// The device's manufacturer and product strings; the library joins them with
// one space into the identity string.
inline constexpr const char* NELD_MANUFACTURER = "Zembrolov_I.T.";
inline constexpr const char* NELD_PRODUCT = "<NELD> ";
inline constexpr const char* NELD_IDENTITY = "Zembrolov_I.T. <NELD> ";

// {4D1E55B2-F16F-11CF-88CB-001111000030}: what HidD_GetHidGuid reports and
// what SetupAPI enumerates, and its text as it appears inside device paths.
inline constexpr GUID HID_INTERFACE_CLASS = {0x4D1E55B2, 0xF16F, 0x11CF,
                                             {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
inline constexpr const char* HID_INTERFACE_CLASS_TEXT = "{4d1e55b2-f16f-11cf-88cb-001111000030}";

namespace identity_check {

constexpr bool Same(const char* a, const char* b)
{
    for (; *a != '\0' || *b != '\0'; ++a, ++b)
        if (*a != *b) return false;
    return true;
}

constexpr char LowerHex(unsigned digit) { return static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10); }

// "vid_VVVV&pid_PPPP" of the two numbers, in lower-case hex.
constexpr bool IsFilterOf(const char* filter, std::uint16_t vendor, std::uint16_t product)
{
    const char expected[] = {'v', 'i', 'd', '_', LowerHex(vendor >> 12), LowerHex((vendor >> 8) & 0xF),
                             LowerHex((vendor >> 4) & 0xF), LowerHex(vendor & 0xF), '&', 'p', 'i', 'd', '_',
                             LowerHex(product >> 12), LowerHex((product >> 8) & 0xF), LowerHex((product >> 4) & 0xF),
                             LowerHex(product & 0xF), '\0'};
    return Same(filter, expected);
}

constexpr bool IsJoined(const char* joined, const char* first, const char* second)
{
    for (; *first != '\0'; ++first, ++joined)
        if (*joined != *first) return false;
    if (*joined++ != ' ') return false;
    return Same(joined, second);
}

}  // namespace identity_check

static_assert(identity_check::IsFilterOf(NELD_PATH_FILTER, NELD_VENDOR_ID, NELD_PRODUCT_ID),
              "the path filter spells the vendor and product");
static_assert(identity_check::IsJoined(NELD_IDENTITY, NELD_MANUFACTURER, NELD_PRODUCT),
              "the identity is the manufacturer, a space and the product");

// Whether an interface is a NELD device: its path carries the vendor and
// product, and it names itself with the identity string exactly. The one
// place that decides it; the lookup, the listing and the choice of devices ask here.
inline bool IsNeldDevice(const std::string& path, const std::string& identityString)
{
    return path.find(NELD_PATH_FILTER) != std::string::npos && identityString == NELD_IDENTITY;
}

inline bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

}  // namespace platform
