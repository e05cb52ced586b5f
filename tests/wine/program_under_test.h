// A Windows program started as an operator starts it, and watched from
// outside: its main window, its dialogs, its end. Every wait has a generous
// limit, so a program that hangs fails the check instead of stopping the run.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace wine_checks {

// Polls `done` until it holds or the limit has passed; whether it held.
bool WaitUntil(const std::function<bool()>& done);

class ProgramUnderTest {
public:
    explicit ProgramUnderTest(const std::wstring& path);
    // Closes the program if it still runs, and ends it if it will not close.
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD Id() const { return process_.dwProcessId; }

    // Its visible top-level window with that caption, once it shows; null if it never does.
    HWND WaitForWindow(const std::wstring& caption);
    // Returns once the program has handled everything sent to it before.
    bool WaitIdle(HWND window) const;
    // Its exit code once it has ended; none if it is still running at the limit.
    std::optional<DWORD> WaitForExit() const;

private:
    PROCESS_INFORMATION process_{};
    HWND mainWindow_ = nullptr;
};

}  // namespace wine_checks
