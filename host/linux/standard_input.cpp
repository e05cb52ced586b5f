// One line of the standard input, read a byte at a time so that nothing past
// it is taken from the pipe.
#include <unistd.h>

#include <cerrno>

#include "host/console.h"

namespace host {

bool ReadStandardInputLine(std::string& line, std::size_t most)
{
    line.clear();
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        if (c == '\n') return true;
        if (line.size() == most) return false;
        line += c;
    }
}

}  // namespace host
