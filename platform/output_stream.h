// Output that programs read: the same bytes on every platform.
#pragma once

#include <cstdio>

namespace platform {

// From now on the stream gets exactly the bytes written to it; Windows' C
// runtime would otherwise write each line end of a text stream as CR LF.
void WriteBytesAsGiven(std::FILE* stream);

}  // namespace platform
