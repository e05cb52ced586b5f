#include "cli/stop_request.h"

namespace cli {
namespace {
bool requestedHere = false;
}

bool StopRequested() { return requestedHere || platform::InterruptScope::Requested(); }
void RequestStop() { requestedHere = true; }
void ClearStopRequest() { requestedHere = false; }

}  // namespace cli
