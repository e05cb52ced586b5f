// Owners for the two kinds of platform handle the core opens, so each is
// released before the operation that obtained it returns, on every path.
#pragma once

#include "platform/backend.h"

namespace platform {

class UniqueDeviceHandle {
public:
    explicit UniqueDeviceHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueDeviceHandle()
    {
        if (valid()) CloseHandle(handle_);
    }
    UniqueDeviceHandle(const UniqueDeviceHandle&) = delete;
    UniqueDeviceHandle& operator=(const UniqueDeviceHandle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Destroys whatever SetupDiGetClassDevsA returned, a failed set included.
class UniqueDeviceInfoSet {
public:
    explicit UniqueDeviceInfoSet(HDEVINFO set) : set_(set) {}
    ~UniqueDeviceInfoSet() { SetupDiDestroyDeviceInfoList(set_); }
    UniqueDeviceInfoSet(const UniqueDeviceInfoSet&) = delete;
    UniqueDeviceInfoSet& operator=(const UniqueDeviceInfoSet&) = delete;

    HDEVINFO get() const { return set_; }

private:
    HDEVINFO set_;
};

}  // namespace platform
