// Why writes to an output stream failed, in the system's words. The reason is
// known only right after the failed write, and Windows' C runtime drops the
// bytes that failed, so a later flush has nothing to try again and tells
// nothing: a write that flushes at once notes its failure when it happens.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Writes the text and flushes; when that fails, notes the system's reason.
void WriteNotingFailure(std::FILE* stream, std::string_view text);
// Writes the text into the stream's buffer, or through it where the runtime
// writes at once (Windows' for a file or a pipe behind stdout); a failure
// met is noted as above.
void WriteBufferedNotingFailure(std::FILE* stream, std::string_view text);

// Flushes what the stream holds; when that fails, notes the system's reason.
void FlushNotingFailure(std::FILE* stream);

// Flushes the stream. Nothing when it, and every write before, went out;
// else the reason of the first failure, empty when the system told none.
std::optional<std::string> WriteFailure(std::FILE* stream);

}  // namespace cli
