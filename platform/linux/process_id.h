// This process's ID without a system call: asked before every report to
// tell a forked child, whose kept descriptors are its parent's.
#pragma once

#include <sys/types.h>

namespace platform::linuxhost {

pid_t ThisProcessId();

}  // namespace platform::linuxhost
