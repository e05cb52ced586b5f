// Preloaded into neld by a test: an --all worker is killed right after its
// history line is written, in the window before it sends its result to its
// parent. Nothing of neld knows of it; only the test's environment names it.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kHistoryName = "history.jsonl";

bool IsWorker()
{
    // A worker is told it is one in its environment.
    static const bool worker = std::getenv("NELD_WORKER") != nullptr;
    return worker;
}

bool IsHistory(int fd)
{
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    const std::string name(target, static_cast<std::size_t>(length));
    const std::string suffix = kHistoryName;
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write real = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
    const ssize_t written = real(fd, buffer, count);
    if (written > 0 && IsWorker() && IsHistory(fd)) ::raise(SIGKILL);
    return written;
}
