/*
 * Asks about the terminal behind a stream; a size that cannot be read comes back as 0 columns or
 * rows.
 */
#include "host/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace host {

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

int TerminalColumns(std::FILE* stream)
{
    struct winsize size {};
    if (::ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

int TerminalRows(std::FILE* stream)
{
    struct winsize size {};
    if (::ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_row;
}

}  // namespace host
