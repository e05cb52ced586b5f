// The one way this backend opens a file that must be regular, for reading
// (platform/files/readable_file.h) and for the history's locked appends alike.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/linux/unique_fd.h"

namespace platform::linuxhost {

// Refused before the open unless the name (after links) is a regular file,
// opened without waiting, and checked again after, since the name may have
// been given to another file since the first look. `flags` add to the open;
// on failure `error` holds errno, or 0 with `mode` the kind it was.
UniqueFd OpenRegularFile(const char* name, int flags, int& error, mode_t& mode);

// "is a folder", "is a FIFO", ... for a mode that is not a regular file's.
std::string KindProblem(mode_t mode);

// The system's words for `error`, but a folder is told as the kind check tells it.
std::string ErrnoText(int error);

// Why OpenRegularFile refused: the system's words for `error`, else the kind.
std::string OpenProblem(int error, mode_t mode);

// Puts a descriptor opened so as not to wait back to waiting reads and
// writes; false, with errno, when it cannot.
bool WaitingAgain(int fd);

}  // namespace platform::linuxhost
