// What neld does with the console's control events while a stop can be
// honoured: Ctrl-C and Ctrl-Break, the console window closing, the user
// logging off, the machine shutting down.
#pragma once

#include <windows.h>

namespace host::win32 {

// Windows ends the process once the handler of a close, logoff or shutdown
// event returns, and at the latest a few seconds after the event.
inline constexpr DWORD kEndingGraceMs = 4000;
// A person pressing Ctrl-C again later: the step under way and its record
// take far less.
inline constexpr DWORD kInsistingGraceMs = 2000;

struct ConsoleEventTimes {
    DWORD endingGraceMs;
    DWORD insistingGraceMs;
    void (*endProcess)(UINT status);  // ExitProcess; a test's stand-in
};

// The handler's answer to one event. A close, logoff or shutdown asks for a
// stop and then holds the process for at most the ending grace, so the step
// under way can end and the stop be recorded before the system ends it; the
// program's own exit ends the wait sooner. Ctrl-C and Ctrl-Break ask for a
// stop; pressed again later, they end the process with status 130 after the
// insisting grace.
BOOL AnswerConsoleEvent(DWORD event, const ConsoleEventTimes& times);

}  // namespace host::win32
