/*
 * Starts a program as a separate process, waits on it from outside and makes sure it is gone at
 * the end. The waits for a window poll through WaitUntil, while the waits for exit block on the
 * process handle. WaitForWindow also remembers the window it found, and the destructor uses it to
 * ask for a normal close before resorting to termination.
 */
#include "program_under_test.h"

#include <vector>

#include "native_form.h"

namespace wine_checks {
namespace {

constexpr DWORD kPatienceMs = 60000;
constexpr DWORD kPollMs = 20;

}  // namespace

bool WaitUntil(const std::function<bool()>& done)
{
    const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(kPollMs);
    }
    return true;
}

ProgramUnderTest::ProgramUnderTest(const std::wstring& path)
{
    // CreateProcessW may write to this buffer, so it needs a string of its own. The quotes keep a
    // path with spaces in one piece.
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_))
        process_ = {};
}

ProgramUnderTest::~ProgramUnderTest()
{
    if (!Started()) return;
    // Without a remembered window there is nothing to ask, and only the wait below remains.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT && mainWindow_ != nullptr)
        PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, kPatienceMs) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

HWND ProgramUnderTest::WaitForWindow(const std::wstring& caption)
{
    HWND found = nullptr;
    WaitUntil([&] {
        found = native::FindTopLevel(Id(), caption);
        return found != nullptr && IsWindowVisible(found);
    });
    if (found == nullptr || !IsWindowVisible(found)) return nullptr;
    mainWindow_ = found;
    WaitIdle(found);
    return found;
}

bool ProgramUnderTest::WaitIdle(HWND window) const
{
    // A sent message is handled only when the program next looks at its
    // queue: after the handler that runs now, or at its next pump.
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, &result) != 0;
}

std::optional<DWORD> ProgramUnderTest::WaitForExit() const
{
    if (WaitForSingleObject(process_.hProcess, kPatienceMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

}  // namespace wine_checks
