// What sysfs tells of the hidraw nodes: which there are, which device each
// belongs to, its vendor and product and its strings, and its USB port.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::linuxhost {

inline constexpr const char* SYSFS_ROOT = "/sys";

// One hidraw node as sysfs describes it.
struct HidrawNode {
    std::string name;       // "hidraw3"
    std::string classLink;  // where sysfs's class entry points: names this very device, changes with a replug
    std::uint32_t bus = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // UTF-8 as the kernel holds them: a USB device's own strings; for any
    // other node no manufacturer and the HID device's name as product.
    std::string manufacturer;
    std::string product;
    std::string port;  // the USB device's sysfs name ("1-2.3"); empty when not on USB
};

// A node's entry in sysfs's class directory. The kernel numbers each entry
// it makes anew, so a replugged node's entry has another inode.
struct ClassEntry {
    std::string name;
    ino_t inode = 0;

    bool operator==(const ClassEntry& other) const { return inode == other.inode && name == other.name; }
};

// A node's name and where its class entry points.
struct ListedNode {
    std::string name;
    std::string classLink;
};

class HidrawSysfs {
public:
    explicit HidrawSysfs(std::string root = SYSFS_ROOT);

    // The class entry of every hidraw node, in no particular order; one
    // directory read.
    std::vector<ClassEntry> List() const;
    // The class link of `node`; empty when there is no such node.
    std::string ClassLink(const std::string& node) const;
    // Reads the description of a listed node; nothing when it is incomplete
    // (a node on its way out).
    std::optional<HidrawNode> Describe(const ListedNode& node) const;

private:
    std::string ClassEntryPath(const std::string& node) const;
    // The USB device above a HID device's directory, or empty.
    std::string UsbDeviceAbove(const std::string& hidDevice) const;

    std::string root_;
};

}  // namespace platform::linuxhost
