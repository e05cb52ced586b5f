// The Windows-style last error of the hidraw backend. Codes the core acts on
// (a sharing violation, a refused permission, a missing or gone device) are
// the Windows ones; any other errno travels as an application-defined code.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace platform::linuxhost {

DWORD LastError();
void SetLastError(DWORD error);
// Records `errnum` (an errno value) as the last error.
void SetLastErrno(int errnum);
// The last error SetLastErrno(errnum) sets.
DWORD ErrorOfErrno(int errnum);
std::string ErrorText(DWORD error);

}  // namespace platform::linuxhost
