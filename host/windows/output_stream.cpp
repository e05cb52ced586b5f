#include "host/console.h"

#include <fcntl.h>
#include <io.h>

namespace host {

void WriteBytesAsGiven(std::FILE* stream)
{
    // What was written in the old mode goes out in it.
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace host
