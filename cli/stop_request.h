// A stop request (Ctrl-C, a termination request) for the station and parallel
// modes, which end between devices rather than at once. The platform's
// interrupt scope notes the request; tests can make one too.
#pragma once

#include "platform/interrupt.h"

namespace cli {

// Notes stop requests for the life of a scope instead of ending the process.
class StopRequestScope {
public:
    StopRequestScope() = default;
    StopRequestScope(const StopRequestScope&) = delete;
    StopRequestScope& operator=(const StopRequestScope&) = delete;

private:
    platform::InterruptScope interrupt_;
};

bool StopRequested();
void RequestStop();  // as a signal would; for tests
void ClearStopRequest();

}  // namespace cli
