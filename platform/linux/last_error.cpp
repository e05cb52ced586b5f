/*
 * Keeps one last error per thread and translates between errno values and Windows codes. One table
 * serves both directions. An errno outside the table travels inside the code itself, so ErrorText
 * can still find its words.
 */
#include "platform/linux/last_error.h"

#include <cerrno>
#include <cstring>

namespace platform::linuxhost {

namespace {

// Windows sets this bit in codes that are not its own.
constexpr DWORD APPLICATION_ERROR_BIT = 0x20000000;
constexpr DWORD ERRNO_MASK = 0xFFFF;

struct ErrnoCode {
    int errnum;
    DWORD code;
};
constexpr ErrnoCode kCodes[] = {
    {EWOULDBLOCK, ERROR_SHARING_VIOLATION},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENODEV, ERROR_DEVICE_NOT_CONNECTED},
};

// Each thread's own, as the system's is.
thread_local DWORD lastError = ERROR_SUCCESS;

}  // namespace

DWORD LastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

DWORD ErrorOfErrno(int errnum)
{
    for (const ErrnoCode& known : kCodes)
        if (known.errnum == errnum) return known.code;
    // Errno 5 becomes 0x20000005, while 0 becomes a general failure, so a failure without an errno
    // is never recorded as success.
    return errnum == 0 ? ERROR_GEN_FAILURE : APPLICATION_ERROR_BIT | static_cast<DWORD>(errnum);
}

void SetLastErrno(int errnum) { lastError = ErrorOfErrno(errnum); }

std::string ErrorText(DWORD error)
{
    if ((error & APPLICATION_ERROR_BIT) != 0) return std::strerror(static_cast<int>(error & ERRNO_MASK));
    // The first match wins: EPERM and EACCES share a code, so both read back with the text of
    // EACCES.
    for (const ErrnoCode& known : kCodes)
        if (known.code == error) return std::strerror(known.errnum);
    if (error == ERROR_BUSY) return "Device or resource busy";
    if (error == ERROR_GEN_FAILURE) return "The device does not function";
    return "error " + std::to_string(error);
}

}  // namespace platform::linuxhost
