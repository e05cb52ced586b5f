#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/console.h"

namespace host {
namespace {

constexpr char kNowhere[] = "/dev/null";

bool IsClosed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

void HoldClosedStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (!IsClosed(fd)) continue;
        // Open the other way round, so a read or write still fails with
        // EBADF as on the closed stream; the lowest free number is this one.
        const int standIn = ::open(kNowhere, fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (standIn >= 0 && standIn != fd) ::close(standIn);
    }
}

}  // namespace host
