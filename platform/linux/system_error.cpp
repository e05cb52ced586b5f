/*
 * Wraps errno; clear it first, or an older failure's text may appear.
 */
#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

namespace platform {

void ClearSystemError() { errno = 0; }

std::string SystemErrorText() { return errno != 0 ? std::strerror(errno) : ""; }

}  // namespace platform
