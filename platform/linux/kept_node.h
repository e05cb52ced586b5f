// One hidraw node held open by this process for as long as the node is the
// same device, so that opening a handle to it never opens the kernel device
// again (usbhid makes every first open wait 50 ms for its queue to empty).
// Exclusive use is still per handle: share mode 0 takes an exclusive flock
// on the kept descriptor and gives it back when the handle closes.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/linux/node_catalog.h"
#include "platform/linux/unique_fd.h"

namespace platform::linuxhost {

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
    bool gone_ = false;
    bool exclusiveHeld_ = false;
    unsigned sharedHolders_ = 0;
};

}  // namespace platform::linuxhost
