// The one type a file's name has on its way to the system: a
// std::filesystem::path in the system's own form (bytes on Linux, UTF-16 on
// Windows), made from the two places names come from.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// A name from the command line. The argument is UTF-8 by convention; bytes
// that are not survive the way to the file system.
std::filesystem::path PathFromArgument(const std::string& argument);

// A name as a file dialog gives it, in UTF-16. One no file can have (with a
// NUL, or a lone surrogate that stands for no byte) is the empty path, which
// names no file.
std::filesystem::path PathFromDialogName(const std::u16string& fileName);

}  // namespace platform
