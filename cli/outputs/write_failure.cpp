#include "cli/outputs/write_failure.h"

#include <mutex>

#include "host/console.h"
#include "host/files.h"

namespace cli {
namespace {

struct NotedFailure {
    std::FILE* stream = nullptr;
    std::string reason;
};

// The first failure only: later ones are its echoes. A station writes its
// lines on a thread of their own, beside the messages.
NotedFailure noted;
std::mutex notedLock;

// Where the stream has failed: the first failure's reason, while the system still knows it.
void NoteFailureOf(std::FILE* stream)
{
    if (!std::ferror(stream)) return;
    const std::lock_guard<std::mutex> locked(notedLock);
    if (noted.stream == nullptr) noted = {stream, host::SystemErrorText()};
}

}  // namespace

void WriteNotingFailure(std::FILE* stream, std::string_view text)
{
    host::ClearSystemError();
    host::WriteText(stream, text);
    std::fflush(stream);
    NoteFailureOf(stream);
}

void FlushNotingFailure(std::FILE* stream)
{
    host::ClearSystemError();
    std::fflush(stream);
    NoteFailureOf(stream);
}

void WriteBufferedNotingFailure(std::FILE* stream, std::string_view text)
{
    host::ClearSystemError();
    host::WriteText(stream, text);
    NoteFailureOf(stream);
}

std::optional<std::string> WriteFailure(std::FILE* stream)
{
    host::ClearSystemError();
    const bool flushed = std::fflush(stream) == 0;
    const std::string reason = flushed ? std::string() : host::SystemErrorText();
    const std::lock_guard<std::mutex> locked(notedLock);
    const NotedFailure earlier = noted.stream == stream ? noted : NotedFailure{};
    if (noted.stream == stream) noted = {};
    if (flushed && !std::ferror(stream)) return std::nullopt;
    return earlier.reason.empty() ? reason : earlier.reason;
}

}  // namespace cli
