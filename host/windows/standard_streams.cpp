#include "host/console.h"

namespace host {

// The C runtime keeps its three standard numbers taken even for a stream the
// program was started without, so no file opened later gets one of them.
void HoldClosedStandardStreams() {}

}  // namespace host
