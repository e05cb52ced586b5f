// Owns one Windows kernel handle (file, pipe, process, mutex, mapping) and
// closes it; null and INVALID_HANDLE_VALUE both mean none.
#pragma once

#include <windows.h>

namespace platform::win32 {

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~OwnedHandle()
    {
        if (Valid()) ::CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    HANDLE* Out() { return &handle_; }
    HANDLE Release()
    {
        const HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }

private:
    HANDLE handle_;
};

}  // namespace platform::win32
