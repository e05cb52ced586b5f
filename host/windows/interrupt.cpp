#include "host/console.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/stop_repeats.h"
#include "host/windows/console_events.h"

namespace host {
namespace {

std::atomic<bool> requested{false};
bool installed = false;  // the handler is in the console's list
// Each event has a thread of its own.
std::mutex repeatsLock;
StopRepeats repeats;

void EndProcess(UINT status) { ::ExitProcess(status); }

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    return win32::AnswerConsoleEvent(event, {win32::kEndingGraceMs, win32::kInsistingGraceMs, &EndProcess});
}

StopMeaning Take(StopSource source)
{
    const std::lock_guard<std::mutex> locked(repeatsLock);
    return repeats.Take(source, static_cast<std::int64_t>(::GetTickCount64()));
}

}  // namespace

namespace win32 {

BOOL AnswerConsoleEvent(DWORD event, const ConsoleEventTimes& times)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (Take(StopSource::Keys) != StopMeaning::OutNow) {
            requested = true;
            return TRUE;
        }
        // Asked again later: out now, as interrupted, once the stop already
        // asked for had a moment to be recorded; the program's own exit ends
        // the wait sooner.
        ::Sleep(times.insistingGraceMs);
        times.endProcess(STOP_EXIT_STATUS);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        Take(StopSource::System);
        requested = true;
        ::Sleep(times.endingGraceMs);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace win32

InterruptScope::InterruptScope()
{
    requested = false;
    {
        const std::lock_guard<std::mutex> locked(repeatsLock);
        repeats.Forget();
    }
    if (!installed) ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
    installed = true;
}

InterruptScope::~InterruptScope()
{
    // After a request the process is on its way out: a repeat arriving then
    // is still that request, not the default handler's end.
    if (!requested) {
        ::SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
        installed = false;
    }
    requested = false;
}

bool InterruptScope::Requested() { return requested; }

void InterruptScope::TakeEveryStopAsOne()
{
    const std::lock_guard<std::mutex> locked(repeatsLock);
    repeats.TakeEveryStopAsOne();
}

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
