#include "host/console.h"

namespace host {

// Streams carry bytes as given here.
void WriteBytesAsGiven(std::FILE*) {}

}  // namespace host
