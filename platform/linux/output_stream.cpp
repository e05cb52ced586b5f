#include "platform/output_stream.h"

namespace platform {

// Streams carry bytes as given here.
void WriteBytesAsGiven(std::FILE*) {}

}  // namespace platform
