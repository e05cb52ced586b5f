// A child's output read line by line, the same over both systems' pipes.
#include "host/processes.h"

namespace host {

// Reads at most `capacity` bytes of the child's output; 0 at its end.
std::size_t ReadChildOutput(ChildProcess::Os& os, char* buffer, std::size_t capacity);

namespace {
constexpr std::size_t kReadChunk = 4096;
constexpr int kSignalStatusBase = 128;  // as a shell reports a process a signal ended
}  // namespace

int ChildEnd::Status() const
{
    if (!started) return CHILD_NOT_STARTED;
    if (signal != 0) return kSignalStatusBase + signal;
    return static_cast<int>(code);
}

bool ChildProcess::ReadLine(std::string& line)
{
    for (;;) {
        if (output_.Next(line)) return true;
        if (output_.Ended()) return false;
        char chunk[kReadChunk];
        const std::size_t got = Started() ? ReadChildOutput(*os_, chunk, sizeof chunk) : 0;
        if (got == 0) output_.End();
        else output_.Add(chunk, got);
    }
}

}  // namespace host
