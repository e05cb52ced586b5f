/*
 * Turns sysfs links and attributes into descriptions of hidraw nodes. List gives the entries,
 * ClassLink tells where one points, and Describe follows that link to the HID device, whose uevent
 * supplies the ids. For a USB device the strings and port come from a directory further up, found
 * by UsbDeviceAbove. Nothing is cached here, so each Describe reads the attributes again.
 */
#include "platform/linux/sysfs_hidraw.h"

#include "platform/linux/device_path.h"
#include "platform/linux/sysfs_files.h"
#include "platform/linux/uevent_text.h"

namespace platform::linuxhost {
namespace {

constexpr const char* kClassDirectory = "/class/hidraw/";
constexpr const char* kHidIdKey = "HID_ID=";
constexpr const char* kHidNameKey = "HID_NAME=";
// Only a USB device directory carries this attribute; its interfaces do not.
constexpr const char* kUsbDeviceMarker = "/idVendor";
constexpr std::uint32_t kBusUsb = 0x03;

}  // namespace

HidrawSysfs::HidrawSysfs(std::string root) : root_(std::move(root)), classDirectory_(root_ + kClassDirectory) {}

std::string HidrawSysfs::ClassEntryPath(const std::string& node) const { return root_ + kClassDirectory + node; }

std::vector<ClassEntry> HidrawSysfs::List()
{
    std::vector<ClassEntry> nodes;
    for (DirectoryEntry& entry : classDirectory_.Entries())
        if (IsHidrawNodeName(entry.name)) nodes.push_back({std::move(entry.name), entry.inode});
    return nodes;
}

std::optional<ino_t> HidrawSysfs::ClassEntryOf(const std::string& node)
{
    // The name is checked first, so other entries of the directory are never looked up.
    return IsHidrawNodeName(node) ? classDirectory_.InodeOf(node) : std::nullopt;
}

std::string HidrawSysfs::ClassLink(const std::string& node) const { return ReadLinkTarget(ClassEntryPath(node)); }

std::string HidrawSysfs::UsbDeviceAbove(const std::string& hidDevice) const
{
    const std::string top = LinkTargetPath(root_, ".");
    // Climbs one directory at a time, so the nearest marked ancestor wins: from 1-2/1-2:1.0/<HID
    // device> it passes the interface 1-2:1.0 and stops at 1-2. The size test ends the climb
    // before the top itself.
    for (std::string directory = ParentDirectory(hidDevice);
         directory.size() > top.size() && directory.compare(0, top.size(), top) == 0;
         directory = ParentDirectory(directory)) {
        if (FileExists(directory + kUsbDeviceMarker)) return directory;
    }
    return {};
}

std::optional<HidrawNode> HidrawSysfs::Describe(const ListedNode& listed) const
{
    // The node's own directory, then its HID device, as the two links say.
    const std::string nodeDirectory = LinkTargetPath(root_ + kClassDirectory, listed.classLink);
    const std::string deviceLink = ReadLinkTarget(nodeDirectory + "/device");
    // An empty class link would make the paths above meaningless, so whatever was read through
    // them is dropped here.
    if (listed.classLink.empty() || deviceLink.empty()) return std::nullopt;
    const std::string hidDevice = LinkTargetPath(nodeDirectory, deviceLink);
    const std::optional<std::string> uevent = ReadAttribute(hidDevice + "/uevent");
    if (!uevent) return std::nullopt;
    HidrawNode node;
    node.name = listed.name;
    // The caller's link is stored, not read again, so the description stays tied to the link it
    // was read through.
    node.classLink = listed.classLink;
    const std::optional<std::string> hidIdText = UeventValue(*uevent, kHidIdKey);
    const std::optional<HidId> hidId = hidIdText ? ParseHidId(*hidIdText) : std::nullopt;
    // Without valid ids the node is dropped whole, never returned with zeros.
    if (!hidId) return std::nullopt;
    node.bus = hidId->bus;
    node.vendorId = hidId->vendorId;
    node.productId = hidId->productId;

    // The bus number alone does not settle it: a node that claims USB but has no USB device above
    // it takes its name from the uevent and keeps an empty port.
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
