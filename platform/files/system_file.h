// The system's own files, behind OpenFileForReading; one per platform.
#pragma once

#include "platform/files/readable_file.h"

namespace platform {

OpenedFile OpenSystemFile(const std::filesystem::path& fileName);

}  // namespace platform
