// Appends whole lines to a file that several processes of ours append to at
// once: each line goes out in one write at the end of the file, under an
// exclusive lock, so lines never interleave and none is lost.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Creates the file when missing, but no folder. `line` ends with its own
// newline; when the file does not end with one (a write cut short by a full
// disk or a crash), one goes first, so the line starts on a line of its own.
// Only a regular file is written, and the open never waits. Empty when the
// line was written whole, else why not.
std::string AppendLineLocked(const std::filesystem::path& file, const std::string& line);

}  // namespace platform
