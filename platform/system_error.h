// Why the latest failed file or stream call failed, in the system's own
// words: strerror on Linux, FormatMessageW on Windows.
#pragma once

#include <string>

namespace platform {

// Forgets what earlier calls left behind; call it right before the call
// whose failure is to be told.
void ClearSystemError();

// The system's text for the failure noted since; empty when none was.
std::string SystemErrorText();

}  // namespace platform
