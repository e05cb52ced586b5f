/*
 * Counts the handles using one kept descriptor and backs them with a single flock on it. Claim
 * checks this process's own holders before it asks the kernel, and Release unlocks once no holder
 * is left.
 */
#include "platform/linux/kept_node.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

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
    // A second flock on the same descriptor converts the lock instead of failing, so clashes
    // between our own handles must be caught here.
    if (exclusiveHeld_ || (exclusive && sharedHolders_ > 0)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    // LOCK_NB makes another program's lock fail at once with EWOULDBLOCK, which SetLastErrno
    // records as a sharing violation.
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

}  // namespace platform::linuxhost
