// The hidraw nodes this process holds: one kept descriptor per node, checked
// to be the same device on every open, the device handles that use them,
// and the reservation lock among our processes. The two feature-report
// ioctls are apart (hidraw_ioctls), so tests can link a fake of them.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/linux/sysfs.h"
#include "platform/linux/unique_fd.h"
#include "platform/win_types.h"

namespace platform::linuxhost {

// One hidraw node held open by this process for as long as the node is the
// same device, so that opening a handle to it never opens the kernel device
// again (usbhid makes every first open wait 50 ms for its queue to empty).
// Exclusive use is still per handle: share mode 0 takes an exclusive flock
// on the kept descriptor and gives it back when the handle closes.

// What tells one device's node from the next one's under the same name: the
// node file itself and the sysfs device it belongs to.
struct NodeIdentity {
    dev_t fileSystem = 0;
    ino_t inode = 0;
    dev_t deviceNumber = 0;
    std::string classLink;

    bool operator==(const NodeIdentity& other) const
    {
        return fileSystem == other.fileSystem && inode == other.inode && deviceNumber == other.deviceNumber &&
               classLink == other.classLink;
    }
};

class KeptNode {
public:
    KeptNode(UniqueFd fd, NodeIdentity identity, NodeDescription description);
    KeptNode(const KeptNode&) = delete;
    KeptNode& operator=(const KeptNode&) = delete;

    int fd() const { return fd_.get(); }
    const NodeIdentity& identity() const { return identity_; }
    const HidrawNode& description() const { return *description_; }

    // Whether this process opened it: a forked child shares the parent's
    // open file and its locks, so it must open the node for itself.
    bool OpenedByThisProcess() const;
    // The class entry this node was last found to be the device of; 0 for none yet.
    ino_t classEntry() const { return classEntry_; }
    void CheckedAgainst(ino_t classEntry) { classEntry_ = classEntry; }

    // The kernel said the device is gone; the node is never used again.
    void MarkGone() { gone_ = true; }
    bool Gone() const { return gone_; }

    // One handle's use of the node: exclusive, or shared with other shared
    // users. False, with the last error set, while it collides with a
    // handle of ours or a lock of another program.
    bool Claim(bool exclusive);
    void Release(bool exclusive);

private:
    UniqueFd fd_;
    const NodeIdentity identity_;
    const NodeDescription description_;
    const pid_t opener_;
    ino_t classEntry_ = 0;
    bool gone_ = false;
    bool exclusiveHeld_ = false;
    unsigned sharedHolders_ = 0;
};

// The hidraw nodes this process keeps open, one descriptor per node. Each
// open checks that the node is still the device that was opened, and opens
// it afresh when it is not: a replugged or renumbered node is never reused.
class KeptNodes {
public:
    KeptNodes(std::string nodeDirectory, NodeCatalog& catalog);

    // The kept node `name` ("hidraw3"), opened when it is not kept or is no
    // longer the same device; null, with the last error set, when the node
    // cannot be opened.
    std::shared_ptr<KeptNode> Open(const std::string& name);
    // A descriptor of its own on the node of `kept`, for a lock that must
    // not be shared with the kept descriptor; invalid, with the last error
    // set, when the node cannot be opened or is no longer that device.
    UniqueFd OpenOwnDescriptor(const KeptNode& kept) const;
    // Lets go of every kept node not named in `present`.
    void KeepOnly(const std::set<std::string>& present);

    std::size_t Count() const { return kept_.size(); }

private:
    // The check of the node file and of the sysfs device against the kept node.
    std::shared_ptr<KeptNode> OpenChecked(const std::string& name);
    std::shared_ptr<KeptNode> OpenAfresh(const std::string& name, const NodeDescription& description);

    const std::string nodeDirectory_;
    NodeCatalog& catalog_;
    // Handles share a kept node, so one that is let go of here stays open
    // until its last handle closes.
    std::map<std::string, std::shared_ptr<KeptNode>> kept_;
};

// What a device handle of CreateFileA stands for: one use of a kept node,
// exclusive for share mode 0, given back when the handle closes.
class DeviceHandle {
public:
    DeviceHandle(std::shared_ptr<KeptNode> node, bool exclusive) : node_(std::move(node)), exclusive_(exclusive) {}
    ~DeviceHandle() { node_->Release(exclusive_); }
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;

    KeptNode* node() const { return node_.get(); }

private:
    const std::shared_ptr<KeptNode> node_;
    const bool exclusive_;
};

// A use of `node`, or null. Share mode 0 asks for exclusive use and fails
// while any other handle, of this or another program, holds the node; any
// other share mode fails only against an exclusive holder.
std::unique_ptr<DeviceHandle> ClaimNode(std::shared_ptr<KeptNode> node, DWORD shareMode);

// Reservations of hidraw devices among the processes of ours, keyed on the
// device itself where the system offers a way, and on its node as well:
// - an exclusive flock on the device's sysfs directory, which every process
//   meets that sees the system's sysfs, whatever node it reaches the device
//   through (one made with mknod in another mount namespace included);
// - a write lock on the node, owned by an open file description of the
//   reservation's own, which carries the holder's process ID and PID
//   namespace, and which a process meets that reaches the same node (a
//   container given the host's node by bind mount, with a sysfs of its own).
// Every process that can open the node can take both, whatever its user,
// with no shared folder that may be missing; the locks go with their
// descriptors, so a crashed holder frees the device. They are apart from the
// per-handle flock on the kept descriptor, and only programs that take them
// are kept out: one that opens the node without them is not.

// Reserves the device whose node is open on `node` (opened for writing, as
// the lock needs) and whose sysfs directory is open on `device`. While
// another holds it: INVALID_HANDLE_VALUE, ERROR_BUSY and its process ID in
// `holder` (0 where it cannot be told, or lives in another PID namespace);
// any other failure leaves the system's reason as the last error.
HANDLE ReserveNode(UniqueFd node, UniqueFd device, DWORD* holder);
BOOL ReleaseNodeReservation(HANDLE reservation);

}  // namespace platform::linuxhost
