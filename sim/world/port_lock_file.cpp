// A lock the system drops with its process, so a worker that is killed
// leaves its port free: flock on Linux, a file opened for no sharing on Windows.
#include "sim/world/run_marks.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace sim {
namespace {

#if defined(_WIN32)
class HeldFile : public PortLock {
public:
    explicit HeldFile(HANDLE file) : file_(file) {}
    ~HeldFile() override { ::CloseHandle(file_); }

private:
    HANDLE file_;
};
#else
class HeldFile : public PortLock {
public:
    explicit HeldFile(int fd) : fd_(fd) {}
    ~HeldFile() override { ::close(fd_); }

private:
    int fd_;
};
#endif

}  // namespace

std::unique_ptr<PortLock> LockFile(const std::filesystem::path& file)
{
#if defined(_WIN32)
    const HANDLE held = ::CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<HeldFile>(held);
#else
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<HeldFile>(fd);
#endif
}

}  // namespace sim
