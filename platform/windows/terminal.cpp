/*
 * Asks the C runtime whether a stream's descriptor is a character device.
 */
#include "platform/terminal.h"

#include <io.h>

namespace platform {

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

}  // namespace platform
