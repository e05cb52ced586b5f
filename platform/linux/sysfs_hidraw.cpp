#include "platform/linux/sysfs_hidraw.h"

#include <cstdio>

#include "platform/linux/device_path.h"
#include "platform/linux/sysfs_files.h"

namespace platform::linuxhost {
namespace {

constexpr const char* kClassDirectory = "/class/hidraw/";
constexpr const char* kHidIdKey = "HID_ID=";
constexpr const char* kHidNameKey = "HID_NAME=";
// Only a USB device directory carries this attribute; its interfaces do not.
constexpr const char* kUsbDeviceMarker = "/idVendor";
constexpr std::uint32_t kBusUsb = 0x03;

// The value of `key` in a uevent text ("KEY=VALUE" lines), or nothing.
std::optional<std::string> UeventValue(const std::string& uevent, const std::string& key)
{
    std::size_t at = 0;
    while (at < uevent.size()) {
        std::size_t end = uevent.find('\n', at);
        if (end == std::string::npos) end = uevent.size();
        if (uevent.compare(at, key.size(), key) == 0) return uevent.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return std::nullopt;
}

// "0003:00000912:0000A077": bus, vendor and product in hex.
bool ParseHidId(const std::string& text, HidrawNode& node)
{
    unsigned bus = 0, vendor = 0, product = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%x:%x:%x%c", &bus, &vendor, &product, &rest) != 3) return false;
    if (vendor > 0xFFFF || product > 0xFFFF) return false;
    node.bus = bus;
    node.vendorId = static_cast<std::uint16_t>(vendor);
    node.productId = static_cast<std::uint16_t>(product);
    return true;
}

}  // namespace

HidrawSysfs::HidrawSysfs(std::string root) : root_(std::move(root)) {}

std::string HidrawSysfs::ClassEntryPath(const std::string& node) const { return root_ + kClassDirectory + node; }

std::vector<ClassEntry> HidrawSysfs::List() const
{
    std::vector<ClassEntry> nodes;
    for (DirectoryEntry& entry : DirectoryEntries(root_ + kClassDirectory))
        if (IsHidrawNodeName(entry.name)) nodes.push_back({std::move(entry.name), entry.inode});
    return nodes;
}

std::string HidrawSysfs::ClassLink(const std::string& node) const { return ReadLinkTarget(ClassEntryPath(node)); }

std::string HidrawSysfs::UsbDeviceAbove(const std::string& hidDevice) const
{
    const std::string top = CanonicalPath(root_);
    for (std::string directory = ParentDirectory(hidDevice);
         directory.size() > top.size() && directory.compare(0, top.size(), top) == 0;
         directory = ParentDirectory(directory)) {
        if (FileExists(directory + kUsbDeviceMarker)) return directory;
    }
    return {};
}

std::optional<HidrawNode> HidrawSysfs::Describe(const ListedNode& listed) const
{
    const std::string hidDevice = CanonicalPath(ClassEntryPath(listed.name) + "/device");
    const std::optional<std::string> uevent = ReadAttribute(hidDevice + "/uevent");
    if (hidDevice.empty() || !uevent) return std::nullopt;
    HidrawNode node;
    node.name = listed.name;
    node.classLink = listed.classLink;
    const std::optional<std::string> hidId = UeventValue(*uevent, kHidIdKey);
    if (!hidId || !ParseHidId(*hidId, node)) return std::nullopt;

    const std::string usbDevice = node.bus == kBusUsb ? UsbDeviceAbove(hidDevice) : std::string();
    if (!usbDevice.empty()) {
        // A string the device does not have is empty text, as hidapi gives it.
        node.manufacturer = ReadAttribute(usbDevice + "/manufacturer").value_or("");
        node.product = ReadAttribute(usbDevice + "/product").value_or("");
        node.port = BaseName(usbDevice);
    } else {
        node.product = UeventValue(*uevent, kHidNameKey).value_or("");
    }
    return node;
}

}  // namespace platform::linuxhost
