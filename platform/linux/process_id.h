// This process's ID, kept.
#pragma once

#include <sys/types.h>

namespace platform::linuxhost {

// This process's ID without a system call: asked before every report to
// tell a forked child, whose kept descriptors are its parent's.
pid_t ThisProcessId();

}  // namespace platform::linuxhost
