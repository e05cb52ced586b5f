// Appends whole lines to a file that several processes of ours append to at
// once: each line goes out in one write at the end of the file, under an
// exclusive lock, so lines never interleave and none is lost.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Creates the file (and its folders) when missing. `line` ends with its own
// newline. False when the line could not be written whole.
bool AppendLineLocked(const std::filesystem::path& file, const std::string& line);

// The system's part: one write at the end under the lock, the folder there.
bool AppendWholeLine(const std::filesystem::path& file, const std::string& line);

}  // namespace platform
