#include "host/console.h"

#include <windows.h>

#include <atomic>

#include "host/windows/console_events.h"

namespace host {
namespace {

std::atomic<bool> requested{false};

BOOL WINAPI OnConsoleEvent(DWORD event) { return win32::AnswerConsoleEvent(event, win32::kEndingGraceMs); }

}  // namespace

namespace win32 {

BOOL AnswerConsoleEvent(DWORD event, DWORD graceMs)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // Asked twice: the default handler ends the process.
        if (requested.exchange(true)) return FALSE;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        requested = true;
        ::Sleep(graceMs);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace win32

InterruptScope::InterruptScope()
{
    requested = false;
    ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

InterruptScope::~InterruptScope()
{
    ::SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
    requested = false;
}

bool InterruptScope::Requested() { return requested; }

}  // namespace host

namespace host {

// A write to a closed pipe already fails with an error here.
void IgnoreBrokenPipes() {}

bool StandardInputEnded()
{
    DWORD waiting = 0;
    // Fails once the writing end is closed (ERROR_BROKEN_PIPE).
    if (!::PeekNamedPipe(::GetStdHandle(STD_INPUT_HANDLE), nullptr, 0, nullptr, &waiting, nullptr)) return true;
    return waiting > 0;
}

}  // namespace host
