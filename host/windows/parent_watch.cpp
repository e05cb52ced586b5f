// The parent's process handle is signalled once it ends, however it ended.
#include <windows.h>

#include "host/parent_watch.h"

namespace host {

struct ParentWatch::Os {
    HANDLE process = nullptr;
    bool goneBeforeOpened = false;
    Os() = default;
    ~Os()
    {
        if (process != nullptr) ::CloseHandle(process);
    }
    Os(const Os&) = delete;
    Os& operator=(const Os&) = delete;
};

std::uint32_t ThisProcessId() { return ::GetCurrentProcessId(); }

ParentWatch::ParentWatch(std::uint32_t parent) : os_(std::make_unique<Os>())
{
    // No such process: gone before it could be opened. One that cannot be
    // opened for another reason is taken as still there.
    os_->process = ::OpenProcess(SYNCHRONIZE, FALSE, parent);
    os_->goneBeforeOpened = os_->process == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER;
}

ParentWatch::~ParentWatch() = default;

bool ParentWatch::Gone() const
{
    if (os_->goneBeforeOpened) return true;
    return os_->process != nullptr && ::WaitForSingleObject(os_->process, 0) == WAIT_OBJECT_0;
}

}  // namespace host
