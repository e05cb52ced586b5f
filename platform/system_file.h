// The system's own files, behind OpenFileForReading; one per platform.
#pragma once

#include "platform/open_file.h"

namespace platform {

OpenedFile OpenSystemFile(const std::u16string& fileName);

}  // namespace platform
