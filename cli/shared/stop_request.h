// A stop request (Ctrl-C, a termination request, a hang-up; for a worker of
// `update --all`, its parent closing its input or being gone), honoured
// between two steps of an update or between devices. The platform's
// interrupt scope notes the signals; tests can make a request too.
#pragma once

#include <optional>

#include "host/console.h"

namespace cli {

// Notes stop requests for the life of a scope instead of ending the process.
// Scopes nest: a request noted in an outer one still holds in an inner one.
class StopRequestScope {
public:
    StopRequestScope();
    ~StopRequestScope();
    StopRequestScope(const StopRequestScope&) = delete;
    StopRequestScope& operator=(const StopRequestScope&) = delete;

private:
    std::optional<host::InterruptScope> interrupt_;
};

bool StopRequested();
void RequestStop();  // as a signal would; for tests
void ClearStopRequest();

// From now on the end of the standard input is a stop request too, and no
// signal ends the process at once: for an --all worker, whose parent decides.
void StopWhenInputEnds();

}  // namespace cli
