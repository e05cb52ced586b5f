/*
 * Finds the USB port behind a HID interface path in three steps: SetupAPI turns the path into a
 * device node, the configuration manager climbs from it to the USB device, and that device's
 * registry properties name the port. Node 0 stands for failure between the steps, so a step that
 * fails ends in an empty string rather than an error code.
 */
#include "platform/windows/device_port.h"

#include <cfgmgr32.h>

#include <cstring>
#include <vector>


namespace platform::win32 {
namespace {

// HID device, USB interface of a composite device, USB device: no more.
constexpr int kMaxLevels = 4;
constexpr const char* kUsbEnumerator = "USB\\";
constexpr const char* kHidEnumerator = "HID\\";
constexpr const char* kInterfaceMarker = "&MI_";

class DeviceInfoList {
public:
    DeviceInfoList() : set_(::SetupDiCreateDeviceInfoList(nullptr, nullptr)) {}
    ~DeviceInfoList()
    {
        if (set_ != INVALID_HANDLE_VALUE) ::SetupDiDestroyDeviceInfoList(set_);
    }
    DeviceInfoList(const DeviceInfoList&) = delete;
    DeviceInfoList& operator=(const DeviceInfoList&) = delete;
    HDEVINFO get() const { return set_; }

private:
    HDEVINFO set_;
};

// The device node that exposes the interface, or 0.
DEVINST DeviceOfInterface(LPCSTR path)
{
    const DeviceInfoList set;
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    if (set.get() == INVALID_HANDLE_VALUE || !::SetupDiOpenDeviceInterfaceA(set.get(), path, 0, &interfaceData))
        return 0;
    DWORD required = 0;
    ::SetupDiGetDeviceInterfaceDetailA(set.get(), &interfaceData, nullptr, 0, &required, nullptr);
    // The sizing call above fails by design, so its result is ignored; a size still at 0, or below
    // the fixed struct, means there is no path to fetch.
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return 0;
    std::vector<char> buffer(required);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
    // SetupAPI expects the size of the fixed struct here, not that of the whole buffer.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!::SetupDiGetDeviceInterfaceDetailA(set.get(), &interfaceData, detail, required, &required, &device)) return 0;
    return device.DevInst;
}

std::string DeviceId(DEVINST device)
{
    char id[MAX_DEVICE_ID_LEN + 1] = {};
    return ::CM_Get_Device_IDA(device, id, MAX_DEVICE_ID_LEN, 0) == CR_SUCCESS ? std::string(id) : std::string();
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The first string of a text or multi-string property, or empty.
std::string TextProperty(DEVINST device, ULONG property)
{
    ULONG bytes = 0;
    ULONG type = 0;
    if (::CM_Get_DevNode_Registry_PropertyA(device, property, &type, nullptr, &bytes, 0) != CR_BUFFER_SMALL ||
        bytes == 0)
        return {};
    // Two spare zero bytes end the text even if the stored value lacks a terminator; the string
    // built below stops at the first zero, which picks the first entry of a multi-string.
    std::vector<char> value(bytes + 2, '\0');
    if (::CM_Get_DevNode_Registry_PropertyA(device, property, &type, value.data(), &bytes, 0) != CR_SUCCESS)
        return {};
    return std::string(value.data());
}

// Up from the HID device, past a composite device's interface, to the USB device.
DEVINST UsbDeviceAbove(DEVINST device)
{
    // HID\VID_1234&PID_5678&MI_01 climbs to USB\VID_1234&PID_5678&MI_01 and then to
    // USB\VID_1234&PID_5678, which is returned at level 2. An ID that cannot be read is empty,
    // matches no prefix and gives 0.
    for (int level = 0; level < kMaxLevels && device != 0; ++level) {
        const std::string id = DeviceId(device);
        const bool hidOrInterface = StartsWith(id, kHidEnumerator) || id.find(kInterfaceMarker) != std::string::npos;
        if (!hidOrInterface) return StartsWith(id, kUsbEnumerator) ? device : 0;
        DEVINST parent = 0;
        if (::CM_Get_Parent(&parent, device, 0) != CR_SUCCESS) return 0;
        device = parent;
    }
    return 0;
}

}  // namespace

std::string PortOfInterfacePath(LPCSTR path)
{
    if (path == nullptr) return {};
    const DEVINST usbDevice = UsbDeviceAbove(DeviceOfInterface(path));
    if (usbDevice == 0) return {};
    const std::string locationPath = TextProperty(usbDevice, CM_DRP_LOCATION_PATHS);
    return !locationPath.empty() ? locationPath : TextProperty(usbDevice, CM_DRP_LOCATION_INFORMATION);
}

}  // namespace platform::win32
