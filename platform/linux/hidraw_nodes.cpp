// The hidraw nodes this process holds: one kept descriptor per node, checked
// to be the same device on every open, the device handles that use them,
// and the reservation lock among our processes. The two feature-report
// ioctls are apart (hidraw_ioctls), so tests can link a fake of them.
#include "platform/linux/hidraw_nodes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <optional>

#include "platform/linux/last_error.h"
#include "platform/linux/process_id.h"

namespace platform::linuxhost {

namespace {

int Flock(int fd, int operation)
{
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

KeptNode::KeptNode(UniqueFd fd, NodeIdentity identity, NodeDescription description)
    : fd_(std::move(fd)), identity_(std::move(identity)), description_(std::move(description)), opener_(ThisProcessId())
{
}

bool KeptNode::OpenedByThisProcess() const { return opener_ == ThisProcessId(); }

bool KeptNode::Claim(bool exclusive)
{
    if (exclusiveHeld_ || (exclusive && sharedHolders_ > 0)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    if (Flock(fd_.get(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        SetLastErrno(errno);
        return false;
    }
    if (exclusive) {
        exclusiveHeld_ = true;
    } else {
        ++sharedHolders_;
    }
    return true;
}

void KeptNode::Release(bool exclusive)
{
    if (exclusive) {
        exclusiveHeld_ = false;
    } else if (sharedHolders_ > 0) {
        --sharedHolders_;
    }
    // An inherited descriptor's lock is the parent's: a child only lets go of its copy.
    if (!exclusiveHeld_ && sharedHolders_ == 0 && OpenedByThisProcess()) Flock(fd_.get(), LOCK_UN);
}

namespace {

NodeIdentity IdentityOf(const struct stat& file, const std::string& classLink)
{
    return NodeIdentity{file.st_dev, file.st_ino, file.st_rdev, classLink};
}

// Read and write, as the reports need; no flag a user granted read and write
// on the node could be refused. Invalid, with errno set, when it cannot be opened.
UniqueFd OpenNodeFile(const std::string& file, struct stat& opened)
{
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (fd.valid() && ::fstat(fd.get(), &opened) != 0) return UniqueFd();
    return fd;
}

}  // namespace

KeptNodes::KeptNodes(std::string nodeDirectory, NodeCatalog& catalog)
    : nodeDirectory_(std::move(nodeDirectory)), catalog_(catalog)
{
}

// The kernel makes a node's class entry anew for each device it gives the
// node to, so while the entry is the one a kept node was checked against,
// the node is that device: one read of the kept class directory, with no
// path to walk, stands for the full check.
std::shared_ptr<KeptNode> KeptNodes::Open(const std::string& name)
{
    const std::optional<ino_t> entry = catalog_.ClassEntryOf(name);
    const auto kept = kept_.find(name);
    if (entry && *entry != 0 && kept != kept_.end() && kept->second->classEntry() == *entry &&
        kept->second->OpenedByThisProcess() && !kept->second->Gone())
        return kept->second;
    std::shared_ptr<KeptNode> checked = OpenChecked(name);
    // An entry read before a replug is not the new device's, and the next open checks in full again.
    if (checked != nullptr && entry) checked->CheckedAgainst(*entry);
    return checked;
}

std::shared_ptr<KeptNode> KeptNodes::OpenChecked(const std::string& name)
{
    const std::string file = nodeDirectory_ + "/" + name;
    struct stat now {};
    if (::stat(file.c_str(), &now) != 0) {
        const int reason = errno;
        kept_.erase(name);
        SetLastErrno(reason);
        return nullptr;
    }
    const NodeDescription description = catalog_.Current(name);
    if (description == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        kept_.erase(name);
        return nullptr;
    }
    const auto kept = kept_.find(name);
    if (kept != kept_.end() && kept->second->OpenedByThisProcess() && !kept->second->Gone() &&
        kept->second->identity() == IdentityOf(now, description->classLink))
        return kept->second;
    return OpenAfresh(name, description);
}

// A node we cannot use fails here, with the errno that says why.
std::shared_ptr<KeptNode> KeptNodes::OpenAfresh(const std::string& name, const NodeDescription& description)
{
    kept_.erase(name);
    const std::string file = nodeDirectory_ + "/" + name;
    struct stat opened {};
    UniqueFd fd = OpenNodeFile(file, opened);
    if (!fd.valid()) {
        SetLastErrno(errno);
        return nullptr;
    }
    auto node = std::make_shared<KeptNode>(std::move(fd), IdentityOf(opened, description->classLink), description);
    kept_[name] = node;
    return node;
}

UniqueFd KeptNodes::OpenOwnDescriptor(const KeptNode& kept) const
{
    struct stat opened {};
    UniqueFd fd = OpenNodeFile(nodeDirectory_ + "/" + kept.description().name, opened);
    if (!fd.valid()) {
        SetLastErrno(errno);
        return fd;
    }
    // The node may have become another device's since the kept one was checked.
    const NodeIdentity& identity = kept.identity();
    if (opened.st_dev != identity.fileSystem || opened.st_ino != identity.inode ||
        opened.st_rdev != identity.deviceNumber) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return UniqueFd();
    }
    return fd;
}

void KeptNodes::KeepOnly(const std::set<std::string>& present)
{
    for (auto it = kept_.begin(); it != kept_.end();) {
        it = present.count(it->first) != 0 ? std::next(it) : kept_.erase(it);
    }
}

std::unique_ptr<DeviceHandle> ClaimNode(std::shared_ptr<KeptNode> node, DWORD shareMode)
{
    const bool exclusive = shareMode == 0;
    if (node == nullptr || !node->Claim(exclusive)) return nullptr;
    return std::make_unique<DeviceHandle>(std::move(node), exclusive);
}

namespace {

// The kernel tells no owner process of an open-file-description lock, so the
// lock's length carries it: every reservation starts at byte 0, where any
// two of them meet, and is one byte longer than its holder's process ID. A
// second lock, far beyond any process ID, carries the holder's PID namespace
// the same way, so that an ID from another namespace is never named.
constexpr off_t kReservedStart = 0;
constexpr off_t kFirstByteOnly = 1;
constexpr off_t kNamespaceStart = off_t{1} << 32;
constexpr const char* kOwnPidNamespace = "/proc/self/ns/pid";

struct Reservation {
    UniqueFd node;
    UniqueFd device;
};

std::map<HANDLE, std::unique_ptr<Reservation>>& Reservations()
{
    static std::map<HANDLE, std::unique_ptr<Reservation>> reservations;
    return reservations;
}

struct flock WriteLock(off_t start, off_t length)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return lock;
}

int SetLock(int fd, struct flock lock)
{
    int result;
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    return result;
}

// The inode of this process's PID namespace; 0 where /proc does not tell.
off_t OwnPidNamespace()
{
    struct stat ns {};
    return ::stat(kOwnPidNamespace, &ns) == 0 ? static_cast<off_t>(ns.st_ino) : 0;
}

int LockNode(int fd)
{
    if (SetLock(fd, WriteLock(kReservedStart, kFirstByteOnly + ::getpid())) != 0) return -1;
    // The namespace is only ever read to say who holds the device; a holder
    // without it is "another process".
    if (const off_t ns = OwnPidNamespace(); ns != 0) SetLock(fd, WriteLock(kNamespaceStart, kFirstByteOnly + ns));
    return 0;
}

// The length of the lock that keeps `lock` out; nothing when none does.
std::optional<struct flock> Blocking(int fd, struct flock lock)
{
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return std::nullopt;
    return lock;
}

// 0 when the holder cannot be told (it let go in between, its lock is no
// reservation of ours, or it lives in another PID namespace).
DWORD HolderOf(int fd)
{
    const std::optional<struct flock> held = Blocking(fd, WriteLock(kReservedStart, kFirstByteOnly));
    if (!held) return 0;
    // A process-owned lock of another program's names its owner itself, as
    // this namespace sees it (0 when it cannot see it).
    if (held->l_pid > 0) return static_cast<DWORD>(held->l_pid);
    if (held->l_start != kReservedStart || held->l_len <= kFirstByteOnly) return 0;
    const std::optional<struct flock> ns = Blocking(fd, WriteLock(kNamespaceStart, kFirstByteOnly));
    const off_t own = OwnPidNamespace();
    if (!ns || own == 0 || ns->l_start != kNamespaceStart || ns->l_len != kFirstByteOnly + own) return 0;
    return static_cast<DWORD>(held->l_len - kFirstByteOnly);
}

HANDLE Busy(int node, DWORD* holder)
{
    if (holder != nullptr) *holder = HolderOf(node);
    SetLastError(ERROR_BUSY);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE ReserveNode(UniqueFd node, UniqueFd device, DWORD* holder)
{
    if (holder != nullptr) *holder = 0;
    if (!node.valid() || !device.valid()) return INVALID_HANDLE_VALUE;
    // The device first: whoever holds it reached it through any node at all.
    if (Flock(device.get(), LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        if (reason == EWOULDBLOCK) return Busy(node.get(), holder);
        SetLastErrno(reason);
        return INVALID_HANDLE_VALUE;
    }
    if (LockNode(node.get()) != 0) {
        const int reason = errno;
        if (reason == EAGAIN || reason == EACCES) return Busy(node.get(), holder);
        SetLastErrno(reason);
        return INVALID_HANDLE_VALUE;
    }
    auto reservation = std::make_unique<Reservation>(Reservation{std::move(node), std::move(device)});
    const HANDLE id = reservation.get();
    Reservations().emplace(id, std::move(reservation));
    return id;
}

BOOL ReleaseNodeReservation(HANDLE reservation) { return Reservations().erase(reservation) == 1 ? TRUE : FALSE; }

}  // namespace platform::linuxhost
