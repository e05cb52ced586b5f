// The few hidapi services the hidraw backend uses, behind our own names, so
// that a test binary can link a fake of them instead of the real library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::linuxhost {

// An open hidapi device; what it holds is the implementation's business.
struct HidConnection;

// One entry of hid_enumerate(0, 0).
struct HidNodeInfo {
    std::string path;  // "/dev/hidraw3"
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// hid_init: false when the library cannot start.
bool HidInit();
// hid_enumerate(0, 0) copied out, then hid_free_enumeration.
std::vector<HidNodeInfo> HidEnumerate();
// hid_open_path: null on failure.
HidConnection* HidOpenPath(const char* path);
// hid_close.
void HidClose(HidConnection* connection);
// hid_get_manufacturer_string / hid_get_product_string: 0 on success;
// `maxChars` counts wide characters, terminator included.
int HidGetManufacturerString(HidConnection* connection, wchar_t* text, std::size_t maxChars);
int HidGetProductString(HidConnection* connection, wchar_t* text, std::size_t maxChars);
// hid_get_feature_report / hid_send_feature_report: byte 0 is the report
// number; the bytes moved, report number included, or -1.
int HidGetFeatureReport(HidConnection* connection, unsigned char* report, std::size_t length);
int HidSendFeatureReport(HidConnection* connection, const unsigned char* report, std::size_t length);

struct HidConnectionCloser {
    void operator()(HidConnection* connection) const { HidClose(connection); }
};
using UniqueHidConnection = std::unique_ptr<HidConnection, HidConnectionCloser>;

}  // namespace platform::linuxhost
