/*
 * Opens a name only when it is a regular file. It checks the name, opens without waiting, checks
 * the descriptor, then restores waiting. A refusal leaves an errno or a file kind, which
 * OpenProblem puts into words.
 */
#include "platform/linux/regular_open.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace platform::linuxhost {

UniqueFd OpenRegularFile(const char* name, int flags, int& error, mode_t& mode)
{
    struct stat info {};
    error = 0;
    mode = 0;
    if (::stat(name, &info) != 0) {
        error = errno;
        return UniqueFd(-1);
    }
    mode = info.st_mode;
    // error stays 0 here, so OpenProblem goes by mode.
    if (!S_ISREG(info.st_mode)) return UniqueFd(-1);
    // Without O_NONBLOCK, a name that became a FIFO after the first check could hold a read-only
    // open until a writer came.
    UniqueFd fd(::open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        error = errno;
        return fd;
    }
    if (::fstat(fd.get(), &info) != 0) {
        error = errno;
        return UniqueFd(-1);
    }
    mode = info.st_mode;
    if (!S_ISREG(info.st_mode)) return UniqueFd(-1);
    if (!WaitingAgain(fd.get())) {
        error = errno;
        return UniqueFd(-1);
    }
    return fd;
}

bool WaitingAgain(int fd)
{
    const int status = ::fcntl(fd, F_GETFL);
    // Clears O_NONBLOCK alone; other status flags, such as O_APPEND, stay set.
    return status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
}

std::string ErrnoText(int error) { return error == EISDIR ? KindProblem(S_IFDIR) : std::strerror(error); }

std::string OpenProblem(int error, mode_t mode) { return error != 0 ? ErrnoText(error) : KindProblem(mode); }

std::string KindProblem(mode_t mode)
{
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISSOCK(mode)) return "is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    return "is not a regular file";
}

}  // namespace platform::linuxhost
