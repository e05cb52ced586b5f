#include "cli/output_check.h"

#include <cerrno>
#include <cstring>

#include "cli/exit_codes.h"

namespace cli {

int CheckedExit(const Console& console, int status)
{
    errno = 0;
    const bool flushed = std::fflush(console.out) == 0;
    const int error = errno;
    if (flushed && !std::ferror(console.out)) return status;
    std::fprintf(console.err, "neld: the output could not be written%s%s\n", error != 0 ? ": " : "",
                 error != 0 ? std::strerror(error) : "");
    std::fflush(console.err);
    return status == EXIT_OK ? EXIT_IO_ERROR : status;
}

}  // namespace cli
