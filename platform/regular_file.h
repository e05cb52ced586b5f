// Opening a file that must be a regular one (the history), with the reason
// when it cannot be: a folder, a FIFO or a device is refused before it is
// opened, and no open ever waits.
#pragma once

#include <filesystem>
#include <string>

#include "platform/open_file.h"

namespace platform {

struct ReadableFile {
    UniqueFile stream;     // null when not opened
    bool missing = false;  // there is no such file
    std::string problem;   // why an existing one was not opened
};

ReadableFile OpenRegularFileForReading(const std::filesystem::path& file);

// Why the name is not a regular file (for a name that exists); empty for one.
std::string NotRegularProblem(const std::filesystem::path& file);

}  // namespace platform
