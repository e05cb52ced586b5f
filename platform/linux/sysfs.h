// sysfs as the hidraw backend reads it: the class directory kept open, each
// hidraw node's device, ids and strings, and the catalogue of present nodes
// that reads each device's description once. The attribute files and the
// uevent text have units of their own (sysfs_files, uevent_text).
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/unique_fd.h"

namespace platform::linuxhost {

// One directory kept open and read afresh on each call, with system calls on
// its descriptor only: a path given to the kernel costs a name buffer and a
// walk from the root (through an overlay, say) on every call, a read of an
// open directory neither.
struct DirectoryEntry {
    std::string name;
    ino_t inode;  // as the directory reports it, without a look at the entry itself
};

class DirectoryReader {
public:
    explicit DirectoryReader(std::string directory);

    // The entries as they are now, "." and ".." left out, in no particular order.
    std::vector<DirectoryEntry> Entries();
    // The inode of the entry `name` now, as a read would report it; nothing
    // when there is no such entry.
    std::optional<ino_t> InodeOf(const std::string& name);

private:
    struct Closer {
        void operator()(DIR* directory) const { ::closedir(directory); }
    };

    // Whether the directory is to be opened by path: it is not open yet, or
    // was opened by another process (a forked child shares the parent's
    // position in it), or `afresh` asks for it.
    bool MustOpen(bool afresh) const;
    // The kept directory, opened by path where it must be.
    DIR* Kept(bool afresh);
    // The same, read from its start.
    DIR* Rewound(bool afresh);
    template <typename Visit>
    void Read(Visit&& visit);

    const std::string directory_;
    std::unique_ptr<DIR, Closer> open_;
    pid_t opener_ = 0;
};

// What sysfs tells of the hidraw nodes: which there are, which device each
// belongs to, its vendor and product and its strings, and its USB port.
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
    // read of the kept class directory.
    std::vector<ClassEntry> List();
    // The inode of `node`'s class entry now, from the same read; nothing
    // when there is no such node.
    std::optional<ino_t> ClassEntryOf(const std::string& node);
    // The class link of `node`; empty when there is no such node.
    std::string ClassLink(const std::string& node) const;
    // The sysfs directory of `node`'s device, opened through its class
    // entry; invalid, with errno set, when there is no such node.
    UniqueFd OpenDeviceDirectory(const std::string& node) const;
    // Reads the description of a listed node; nothing when it is incomplete
    // (a node on its way out).
    std::optional<HidrawNode> Describe(const ListedNode& node) const;

private:
    std::string ClassEntryPath(const std::string& node) const;
    // The USB device above a HID device's directory, or empty.
    std::string UsbDeviceAbove(const std::string& hidDevice) const;

    std::string root_;
    DirectoryReader classDirectory_;
};

// The present hidraw nodes and their descriptions, read from sysfs. A node's
// description is read once for each device it belongs to: a listing of
// nodes already described costs one directory read.
using NodeDescription = std::shared_ptr<const HidrawNode>;

class NodeCatalog {
public:
    explicit NodeCatalog(std::string sysfsRoot);

    // Every present node that sysfs describes in full, in the order of the
    // sysfs paths of their devices, so that devices keep their places
    // whatever numbers their nodes were given. Valid until the next call.
    const std::vector<NodeDescription>& Present();
    // Changes whenever the present nodes do.
    unsigned Generation() const { return generation_; }
    // The node `name` as it is now; null when it is not there.
    NodeDescription Current(const std::string& name);
    // The inode of the class entry of `name` as it is now, read without a
    // path: the same entry is the same device. Nothing when it is not there.
    std::optional<ino_t> ClassEntryOf(const std::string& name) { return sysfs_.ClassEntryOf(name); }
    UniqueFd OpenDeviceDirectory(const std::string& name) const { return sysfs_.OpenDeviceDirectory(name); }

private:
    struct Known {
        ino_t classEntry = 0;  // 0: not seen in a listing since it was described
        NodeDescription description;
    };

    NodeDescription Describe(const ListedNode& listed);
    NodeDescription Listed(const ClassEntry& entry);

    HidrawSysfs sysfs_;
    std::map<std::string, Known> known_;
    // The latest listing and what it gave: the same entries give the same nodes.
    std::vector<ClassEntry> listed_;
    std::vector<NodeDescription> present_;
    unsigned generation_ = 0;
};

}  // namespace platform::linuxhost
