/*
 * Clears errno before an operation and words what it left, empty for 0.
 */
#include "host/files.h"

#include <cerrno>

#include "platform/linux/regular_open.h"

namespace host {

void ClearSystemError() { errno = 0; }

std::string SystemErrorText() { return errno != 0 ? platform::linuxhost::ErrnoText(errno) : ""; }

}  // namespace host
