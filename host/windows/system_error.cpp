// A failed call of ours or of the C runtime leaves the system's code in
// GetLastError; the runtime keeps its own copy in _doserrno, which later
// calls of the system leave alone.
#include "host/files.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/windows/system_message.h"

namespace host {

void ClearSystemError()
{
    errno = 0;
    _doserrno = 0;
    ::SetLastError(ERROR_SUCCESS);
}

std::string SystemErrorText()
{
    if (const DWORD code = ::GetLastError(); code != ERROR_SUCCESS) return platform::win32::SystemMessage(code);
    if (_doserrno != 0) return platform::win32::SystemMessage(_doserrno);
    // A failure the runtime found itself, without asking the system.
    return errno != 0 ? std::strerror(errno) : "";
}

}  // namespace host
