#include "platform/linux/device_handles.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <map>
#include <memory>

#include "platform/linux/last_error.h"
#include "platform/linux/open_diagnostics.h"
#include "platform/linux/unique_fd.h"

namespace platform::hidraw {
namespace {

struct DeviceHandle {
    UniqueFd lock;  // released last, once hidapi has let go of the node
    UniqueHidConnection connection;
};

// Handles reach the HidD_* entry points as bare pointers, so every one handed
// out is known here and anything else is refused rather than followed.
std::map<HANDLE, std::unique_ptr<DeviceHandle>>& OpenHandles()
{
    static std::map<HANDLE, std::unique_ptr<DeviceHandle>> handles;
    return handles;
}

// Read and write, as hidapi will ask for: a node we cannot use fails here,
// with the errno that says why.
UniqueFd OpenForLock(const std::string& node)
{
    UniqueFd fd(::open(node.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        if (errno == EACCES || errno == EPERM) RecordDeniedNode(node);
        SetLastErrno(errno);
    }
    return fd;
}

bool Lock(const UniqueFd& fd, DWORD shareMode)
{
    const int kind = shareMode == 0 ? LOCK_EX : LOCK_SH;
    int result;
    do {
        result = ::flock(fd.get(), kind | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) SetLastErrno(errno);
    return result == 0;
}

}  // namespace

HANDLE OpenDeviceNode(const std::string& node, DWORD shareMode)
{
    UniqueFd lock = OpenForLock(node);
    if (!lock.valid() || !Lock(lock, shareMode)) return INVALID_HANDLE_VALUE;
    if (!HidInit()) return INVALID_HANDLE_VALUE;
    UniqueHidConnection connection(HidOpenPath(node.c_str()));
    if (connection == nullptr) {
        SetLastErrno(errno);
        return INVALID_HANDLE_VALUE;
    }

    auto device = std::make_unique<DeviceHandle>(DeviceHandle{std::move(lock), std::move(connection)});
    const HANDLE handle = device.get();
    OpenHandles().emplace(handle, std::move(device));
    return handle;
}

HidConnection* ConnectionOf(HANDLE handle)
{
    const auto it = OpenHandles().find(handle);
    return it != OpenHandles().end() ? it->second->connection.get() : nullptr;
}

BOOL CloseDeviceHandle(HANDLE handle) { return OpenHandles().erase(handle) == 1 ? TRUE : FALSE; }

std::size_t OpenDeviceHandles() { return OpenHandles().size(); }

}  // namespace platform::hidraw
