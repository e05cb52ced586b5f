// Line splitting of a child's output, the same over both systems' pipes.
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
        const std::size_t newline = buffered_.find('\n');
        if (newline != std::string::npos) {
            line = buffered_.substr(0, newline);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            buffered_.erase(0, newline + 1);
            return true;
        }
        if (ended_ || !Started()) break;
        char chunk[kReadChunk];
        const std::size_t got = ReadChildOutput(*os_, chunk, sizeof chunk);
        if (got == 0) ended_ = true;
        buffered_.append(chunk, got);
    }
    if (buffered_.empty()) return false;
    line.swap(buffered_);
    buffered_.clear();
    return true;
}

}  // namespace host
