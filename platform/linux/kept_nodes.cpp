#include "platform/linux/kept_nodes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/linux/last_error.h"

namespace platform::linuxhost {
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

}  // namespace platform::linuxhost
