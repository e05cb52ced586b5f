// The hidapi seam over the real library (its hidraw backend).
#include "platform/linux/hidapi_calls.h"

#include <hidapi.h>

namespace platform::linuxhost {

// One open device; HidClose frees both the library's device and this wrapper.
struct HidConnection {
    hid_device* device;
};

namespace {
// Lets a unique_ptr free the whole list, also when filling the vector throws.
struct EnumerationFree {
    void operator()(hid_device_info* list) const { hid_free_enumeration(list); }
};
}  // namespace

bool HidInit() { return hid_init() == 0; }

std::vector<HidNodeInfo> HidEnumerate()
{
    std::vector<HidNodeInfo> nodes;
    // Zero for vendor and product matches every HID device, so any filtering is left to the
    // caller.
    const std::unique_ptr<hid_device_info, EnumerationFree> list(hid_enumerate(0, 0));
    for (const hid_device_info* info = list.get(); info != nullptr; info = info->next) {
        if (info->path == nullptr) continue;
        nodes.push_back({info->path, info->vendor_id, info->product_id});
    }
    return nodes;
}

HidConnection* HidOpenPath(const char* path)
{
    hid_device* device = hid_open_path(path);
    // A failed open allocates nothing and gives null. The functions below, except HidClose,
    // dereference the connection unchecked, so callers must test for null first.
    return device != nullptr ? new HidConnection{device} : nullptr;
}

void HidClose(HidConnection* connection)
{
    if (connection == nullptr) return;
    hid_close(connection->device);
    delete connection;
}

int HidGetManufacturerString(HidConnection* connection, wchar_t* text, std::size_t maxChars)
{
    // The size counts wide characters, not bytes.
    return hid_get_manufacturer_string(connection->device, text, maxChars);
}

int HidGetProductString(HidConnection* connection, wchar_t* text, std::size_t maxChars)
{
    return hid_get_product_string(connection->device, text, maxChars);
}

int HidGetFeatureReport(HidConnection* connection, unsigned char* report, std::size_t length)
{
    // The first byte of `report` carries the report ID into the call, and `length` includes it.
    return hid_get_feature_report(connection->device, report, length);
}

int HidSendFeatureReport(HidConnection* connection, const unsigned char* report, std::size_t length)
{
    return hid_send_feature_report(connection->device, report, length);
}

}  // namespace platform::linuxhost
