/*
 * Builds and edits a directory tree shaped like sysfs. Add creates a device directory with its
 * attributes, below a USB device or in the uhid directory, and links it from class/hidraw; Remove
 * sets that link aside and deletes the directory behind it. HidDirectoryOf finds the directory by
 * following the link, so the link must still be in place when it is called. Two counters kept
 * across calls make HID names and buried links unique.
 */
#include "fake_sysfs.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fake_sysfs {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsbController = "devices/pci0000:00/0000:00:14.0/usb1";
constexpr const char* kUhid = "devices/virtual/misc/uhid";

void Write(const fs::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

}  // namespace

Tree::Tree(std::string root) : root_(std::move(root)) { fs::create_directories(fs::path(root_) / "class/hidraw"); }

void Tree::Add(const std::string& node, const HidDevice& device)
{
    const fs::path root(root_);
    // The first device added, on USB with ids 0x0912 and 0xA077, is named 0003:0912:A077.0001.
    // Adding it again gives .0002, so a replug never reuses a directory name.
    const std::string hidName = Hex(device.bus, 4) + ":" + Hex(device.vendorId, 4) + ":" + Hex(device.productId, 4) +
                                "." + Hex(++sequence_, 4);
    fs::path hid;
    if (device.onUsb) {
        const fs::path usb = root / kUsbController / device.port;
        fs::create_directories(usb);
        Write(usb / "idVendor", Hex(device.vendorId, 4) + "\n");
        Write(usb / "idProduct", Hex(device.productId, 4) + "\n");
        // A null attribute gets no file at all, whereas an empty string would give a file holding
        // just a newline.
        if (device.manufacturer != nullptr) Write(usb / "manufacturer", std::string(device.manufacturer) + "\n");
        if (device.product != nullptr) Write(usb / "product", std::string(device.product) + "\n");
        hid = usb / (device.port + ":1.0") / hidName;
    } else {
        hid = root / kUhid / hidName;
    }
    fs::create_directories(hid / "hidraw" / node);
    Write(hid / "uevent", "DRIVER=hid-generic\nHID_ID=" + Hex(device.bus, 4) + ":" + Hex(device.vendorId, 8) + ":" +
                              Hex(device.productId, 8) + "\nHID_NAME=" + device.hidName + "\nHID_UNIQ=\n");
    // Seen from the node's directory, three steps up is the parent of the HID directory, so adding
    // hidName leads back to that directory.
    fs::create_directory_symlink("../../../" + hidName, hid / "hidraw" / node / "device");
    const fs::path classEntry = root / "class/hidraw" / node;
    // An existing link has to be moved first, because creating a symlink over an existing name
    // throws.
    if (fs::is_symlink(classEntry)) Bury(classEntry);
    fs::create_directory_symlink(fs::path("../..") / fs::relative(hid / "hidraw" / node, root), classEntry);
}

// The kernel never gives a new class entry the number of an old one; a
// file system may, once the old one is deleted, so old ones are kept aside.
void Tree::Bury(const std::string& classEntry)
{
    const fs::path graveyard = fs::path(root_) / "graveyard";
    fs::create_directories(graveyard);
    fs::rename(classEntry, graveyard / std::to_string(++buried_));
}

void Tree::Remove(const std::string& node)
{
    const fs::path classEntry = fs::path(root_) / "class/hidraw" / node;
    // Resolved before the link is buried, since the lookup goes through that link.
    const std::string hid = HidDirectoryOf(node);
    if (fs::is_symlink(classEntry)) Bury(classEntry.string());
    if (hid.empty()) return;
    // The USB device goes with its HID device: every test device has one interface.
    const fs::path usb = fs::path(hid).parent_path().parent_path();
    // Two levels above a USB HID directory is the USB device, past the port:1.0 interface. For a
    // uhid device the same step reaches devices/virtual/misc, which has no idVendor, so only the
    // HID directory is deleted.
    fs::remove_all(fs::exists(usb / "idVendor") ? usb : fs::path(hid));
}

std::string Tree::HidDirectoryOf(const std::string& node) const
{
    // With an error code, a missing or broken link gives an empty string instead of an exception,
    // which Remove relies on.
    std::error_code error;
    const fs::path device = fs::canonical(fs::path(root_) / "class/hidraw" / node / "device", error);
    return error ? std::string() : device.string();
}

}  // namespace fake_sysfs
