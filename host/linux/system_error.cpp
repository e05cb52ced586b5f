/*
 * Uses errno as the noted failure, with zero meaning none.
 */
#include "host/files.h"

#include <cerrno>
#include <cstring>

namespace host {

void ClearSystemError() { errno = 0; }

std::string SystemErrorText() { return errno != 0 ? std::strerror(errno) : ""; }

}  // namespace host
