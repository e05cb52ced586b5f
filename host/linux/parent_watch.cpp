// The kernel signals a child whose parent ends (PR_SET_PDEATHSIG); a parent
// that ended before that was asked for is told by the process that adopted
// the child being someone else.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "host/parent_watch.h"

namespace host {

struct ParentWatch::Os {
    pid_t parent = 0;
};

std::uint32_t ThisProcessId() { return static_cast<std::uint32_t>(::getpid()); }

ParentWatch::ParentWatch(std::uint32_t parent) : os_(std::make_unique<Os>())
{
    os_->parent = static_cast<pid_t>(parent);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

ParentWatch::~ParentWatch() = default;

bool ParentWatch::Gone() const { return ::getppid() != os_->parent; }

}  // namespace host
