// A device another holder has for a moment (one report, a look whether it
// is reserved) is tried again rather than given up on.
#pragma once

#include "platform/backend.h"

// An attempt refused only by such a collision is tried again, for at most
// this long in all.
inline constexpr DWORD OPEN_RETRY_INTERVAL_MS = 5;
inline constexpr DWORD OPEN_RETRY_LIMIT_MS = 50;

// Runs `attempt` until it hands out a handle, fails with anything but
// `collision`, or the limit has been waited.
template <typename Attempt>
HANDLE WaitOutCollision(DWORD collision, Attempt attempt)
{
    for (DWORD waited = 0;; waited += OPEN_RETRY_INTERVAL_MS) {
        const HANDLE handle = attempt();
        if (handle != INVALID_HANDLE_VALUE || waited >= OPEN_RETRY_LIMIT_MS || platform::GetLastError() != collision)
            return handle;
        platform::Sleep(OPEN_RETRY_INTERVAL_MS);
    }
}
