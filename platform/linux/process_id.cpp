/*
 * Caches the process ID in an atomic that a fork handler resets to 0 in the child.
 */
#include "platform/linux/process_id.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace platform::linuxhost {

namespace {

std::atomic<pid_t> known{0};

void ForgetInChild() { known.store(0); }

}  // namespace

pid_t ThisProcessId()
{
    pid_t pid = known.load();
    if (pid != 0) return pid;
    // Registered once, before the ID is stored, since a child inherits the stored value.
    static const int registered = pthread_atfork(nullptr, nullptr, ForgetInChild);
    (void)registered;
    pid = ::getpid();
    known.store(pid);
    return pid;
}

}  // namespace platform::linuxhost
