// Where this user's state lives, what this machine is called, and where our
// own executable is.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The per-user state folder of the command line ("neld" inside the system's
// state folder); empty when neither the environment nor the home tells one.
std::filesystem::path NeldStateDirectory();

// Where NeldStateDirectory looks, as a user of the system would write it.
const char* StateDirectorySources();

// This machine's host name; empty when it cannot be told.
std::string HostName();

// The executable this process runs.
std::filesystem::path OwnExecutable();

// A file name from the command line, as a path.
std::filesystem::path PathFromArgument(const std::string& argument);

// The path in the form the system reaches it by whatever its length: on
// Windows, a long one as \\?\ and absolute; elsewhere as it is.
std::filesystem::path SystemPath(const std::filesystem::path& path);

}  // namespace platform
