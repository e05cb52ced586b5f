#include "host/console.h"

#include <windows.h>

#include <io.h>

namespace host {

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

int TerminalColumns(std::FILE* stream)
{
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (console == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(console, &info)) return 0;
    // Both edges are inclusive: Left 0 and Right 119 make 120 columns.
    return info.srWindow.Right - info.srWindow.Left + 1;
}

int TerminalRows(std::FILE* stream)
{
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (console == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(console, &info)) return 0;
    return info.srWindow.Bottom - info.srWindow.Top + 1;
}

}  // namespace host
