// Creating (or replacing) a file the program writes, named as the user gave
// it, in UTF-16 like every file name the core handles.
#pragma once

#include <string>

#include "platform/open_file.h"

namespace platform {

// Opened for writing text ("w"); null when it cannot be, and then
// SystemErrorText() tells why.
UniqueFile CreateFileForWriting(const std::u16string& fileName);

}  // namespace platform
