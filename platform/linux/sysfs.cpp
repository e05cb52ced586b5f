// sysfs as the hidraw backend reads it: the class directory kept open, each
// hidraw node's device, ids and strings, and the catalogue of present nodes
// that reads each device's description once. The attribute files and the
// uevent text have units of their own (sysfs_files, uevent_text).
#include "platform/linux/sysfs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/device_path.h"
#include "platform/linux/process_id.h"
#include "platform/linux/sysfs_files.h"
#include "platform/linux/uevent_text.h"

namespace platform::linuxhost {

namespace {

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

DirectoryReader::DirectoryReader(std::string directory) : directory_(std::move(directory)) {}

bool DirectoryReader::MustOpen(bool afresh) const { return afresh || open_ == nullptr || opener_ != ThisProcessId(); }

DIR* DirectoryReader::Kept(bool afresh)
{
    if (MustOpen(afresh)) {
        open_.reset(::opendir(directory_.c_str()));
        opener_ = ThisProcessId();
    }
    return open_.get();
}

DIR* DirectoryReader::Rewound(bool afresh)
{
    const bool opened = MustOpen(afresh);
    DIR* const directory = Kept(afresh);
    if (directory != nullptr && !opened) ::rewinddir(directory);
    return directory;
}

// `visit` returns true to stop. A directory that lists nothing is opened
// again by path and read once more: the one kept may have been removed and
// made anew (a module reloaded), and a removed directory lists nothing.
template <typename Visit>
void DirectoryReader::Read(Visit&& visit)
{
    for (const bool afresh : {false, true}) {
        DIR* const directory = Rewound(afresh);
        if (directory == nullptr) return;
        bool any = false;
        while (const dirent* entry = ::readdir(directory)) {
            if (IsDotEntry(entry->d_name)) continue;
            any = true;
            if (visit(*entry)) return;
        }
        if (any) return;
    }
}

std::vector<DirectoryEntry> DirectoryReader::Entries()
{
    std::vector<DirectoryEntry> entries;
    Read([&](const dirent& entry) {
        entries.push_back({entry.d_name, entry.d_ino});
        return false;
    });
    return entries;
}

// One look at the entry by its name in the kept directory, not a read of the
// whole directory: the cost stays the same however many entries it has. A
// directory made anew is opened again by path, as for a read.
std::optional<ino_t> DirectoryReader::InodeOf(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
    for (const bool afresh : {false, true}) {
        DIR* const directory = Kept(afresh);
        if (directory == nullptr) return std::nullopt;
        struct stat entry {};
        if (::fstatat(::dirfd(directory), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) return entry.st_ino;
    }
    return std::nullopt;
}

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
    return IsHidrawNodeName(node) ? classDirectory_.InodeOf(node) : std::nullopt;
}

std::string HidrawSysfs::ClassLink(const std::string& node) const { return ReadLinkTarget(ClassEntryPath(node)); }

UniqueFd HidrawSysfs::OpenDeviceDirectory(const std::string& node) const
{
    if (!IsHidrawNodeName(node)) {
        errno = ENOENT;
        return UniqueFd();
    }
    return UniqueFd(::open(ClassEntryPath(node).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::string HidrawSysfs::UsbDeviceAbove(const std::string& hidDevice) const
{
    const std::string top = LinkTargetPath(root_, ".");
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
    if (listed.classLink.empty() || deviceLink.empty()) return std::nullopt;
    const std::string hidDevice = LinkTargetPath(nodeDirectory, deviceLink);
    const std::optional<std::string> uevent = ReadAttribute(hidDevice + "/uevent");
    if (!uevent) return std::nullopt;
    HidrawNode node;
    node.name = listed.name;
    node.classLink = listed.classLink;
    const std::optional<std::string> hidIdText = UeventValue(*uevent, kHidIdKey);
    const std::optional<HidId> hidId = hidIdText ? ParseHidId(*hidIdText) : std::nullopt;
    if (!hidId) return std::nullopt;
    node.bus = hidId->bus;
    node.vendorId = hidId->vendorId;
    node.productId = hidId->productId;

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

NodeCatalog::NodeCatalog(std::string sysfsRoot) : sysfs_(std::move(sysfsRoot)) {}

// The class link names the device itself, so a node that still points where
// it pointed is still the device that was described.
NodeDescription NodeCatalog::Describe(const ListedNode& listed)
{
    const auto known = known_.find(listed.name);
    if (known != known_.end() && known->second.description->classLink == listed.classLink)
        return known->second.description;
    std::optional<HidrawNode> described = sysfs_.Describe(listed);
    if (!described) {
        known_.erase(listed.name);
        return nullptr;
    }
    NodeDescription description = std::make_shared<const HidrawNode>(std::move(*described));
    known_[listed.name] = Known{0, description};
    listed_.clear();  // the latest listing no longer says what is present
    return description;
}

// An entry the listing saw before is the same entry, and so the same device.
NodeDescription NodeCatalog::Listed(const ClassEntry& entry)
{
    const auto known = known_.find(entry.name);
    if (known != known_.end() && known->second.classEntry == entry.inode && entry.inode != 0)
        return known->second.description;
    NodeDescription description = Current(entry.name);
    if (description != nullptr) known_[entry.name].classEntry = entry.inode;
    return description;
}

const std::vector<NodeDescription>& NodeCatalog::Present()
{
    std::vector<ClassEntry> entries = sysfs_.List();
    if (!entries.empty() && entries == listed_) return present_;
    std::vector<NodeDescription> present;
    std::map<std::string, Known> stillKnown;
    for (const ClassEntry& entry : entries) {
        NodeDescription description = Listed(entry);
        if (description == nullptr) continue;
        stillKnown[entry.name] = known_[entry.name];
        present.push_back(std::move(description));
    }
    known_ = std::move(stillKnown);
    std::sort(present.begin(), present.end(),
              [](const NodeDescription& a, const NodeDescription& b) { return a->classLink < b->classLink; });
    listed_ = std::move(entries);
    present_ = std::move(present);
    ++generation_;
    return present_;
}

NodeDescription NodeCatalog::Current(const std::string& name)
{
    const std::string link = sysfs_.ClassLink(name);
    if (link.empty()) {
        if (known_.erase(name) != 0) listed_.clear();
        return nullptr;
    }
    return Describe({name, link});
}

}  // namespace platform::linuxhost
