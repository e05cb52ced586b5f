#include "platform/interrupt.h"

#include <windows.h>

#include <atomic>

namespace platform {
namespace {

// Windows ends the process soon after a close event's handler returns, so the
// handler waits, at most this long, for the program to reach its stop.
constexpr DWORD kCloseWaitMs = 4000;
constexpr DWORD kCloseWaitStepMs = 50;

std::atomic<bool> requested{false};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // Asked twice: the default handler ends the process.
        if (requested.exchange(true)) return FALSE;
        return TRUE;
    case CTRL_CLOSE_EVENT:
        requested = true;
        for (DWORD waited = 0; waited < kCloseWaitMs; waited += kCloseWaitStepMs) ::Sleep(kCloseWaitStepMs);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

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

}  // namespace platform

namespace platform {

// A write to a closed pipe already fails with an error here.
void IgnoreBrokenPipes() {}

bool StandardInputEnded()
{
    DWORD waiting = 0;
    // Fails once the writing end is closed (ERROR_BROKEN_PIPE).
    if (!::PeekNamedPipe(::GetStdHandle(STD_INPUT_HANDLE), nullptr, 0, nullptr, &waiting, nullptr)) return true;
    return waiting > 0;
}

}  // namespace platform
