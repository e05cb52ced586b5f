// The signals that ask neld to stop: Ctrl-C, a closed terminal (SIGHUP),
// SIGTERM and SIGQUIT all stop an update between two steps.
#pragma once

#include <signal.h>

namespace host {

inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// `set` with every stop signal added.
inline void AddStopSignals(sigset_t& set)
{
    for (const int signal : kStopSignals) sigaddset(&set, signal);
}

}  // namespace host
