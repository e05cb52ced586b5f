#include "host/console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "platform/windows/utf8_text.h"

namespace host {
namespace {

// The console behind the stream; null when it is a file, a pipe or nothing.
HANDLE ConsoleOf(std::FILE* stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor < 0) return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    // Asking leaves the system's last error as it was: it may tell why an earlier write failed.
    const DWORD earlier = GetLastError();
    DWORD mode = 0;
    const bool console = handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
    SetLastError(earlier);
    return console ? handle : nullptr;
}

bool WriteThroughStream(std::FILE* stream, std::string_view text)
{
    return text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// All of `wide`, in as many calls as the console takes it in.
bool WriteToConsole(HANDLE console, const std::wstring& wide)
{
    std::size_t done = 0;
    while (done < wide.size()) {
        DWORD written = 0;
        const auto rest = static_cast<DWORD>(wide.size() - done);
        if (!WriteConsoleW(console, wide.data() + done, rest, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

void WriteBytesAsGiven(std::FILE* stream)
{
    // What was written in the old mode goes out in it.
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

bool WriteText(std::FILE* stream, std::string_view text)
{
    const HANDLE console = ConsoleOf(stream);
    if (console == nullptr) return WriteThroughStream(stream, text);
    // In order with what went through the stream before.
    if (std::fflush(stream) != 0) return false;
    const std::wstring wide = platform::win32::WideFromUtf8(text);
    if (text.empty() || (!wide.empty() && WriteToConsole(console, wide))) return true;
    // A console that refuses it: the stream tries the bytes, and keeps its error.
    return WriteThroughStream(stream, text);
}

}  // namespace host
