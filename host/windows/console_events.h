// What neld does with the console's control events while a stop can be
// honoured: Ctrl-C and Ctrl-Break, the console window closing, the user
// logging off, the machine shutting down.
#pragma once

#include <windows.h>

namespace host::win32 {

// Windows ends the process once the handler of a close, logoff or shutdown
// event returns, and at the latest a few seconds after the event.
inline constexpr DWORD kEndingGraceMs = 4000;

// The handler's answer to one event. A close, logoff or shutdown asks for a
// stop and then holds the process for at most `graceMs`, so the step under
// way can end and the stop be recorded before the system ends it; the
// program's own exit ends the wait sooner.
BOOL AnswerConsoleEvent(DWORD event, DWORD graceMs);

}  // namespace host::win32
