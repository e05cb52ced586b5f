#include "platform/output_stream.h"

#include <fcntl.h>
#include <io.h>

namespace platform {

void WriteBytesAsGiven(std::FILE* stream)
{
    // What was written in the old mode goes out in it.
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace platform
