#include "cli/shared/stop_request.h"

namespace cli {
namespace {
bool requestedHere = false;
bool watchingInput = false;
int scopeDepth = 0;
}  // namespace

StopRequestScope::StopRequestScope()
{
    if (scopeDepth++ == 0) interrupt_.emplace();
}

StopRequestScope::~StopRequestScope() { --scopeDepth; }

bool StopRequested()
{
    if (requestedHere || host::InterruptScope::Requested()) return true;
    // Once seen, the end stays a request: the pipe cannot come back.
    if (watchingInput && host::StandardInputEnded()) requestedHere = true;
    return requestedHere;
}

void RequestStop() { requestedHere = true; }
void ClearStopRequest() { requestedHere = false; }
void StopWhenInputEnds()
{
    watchingInput = true;
    host::InterruptScope::TakeEveryStopAsOne();
}

}  // namespace cli
