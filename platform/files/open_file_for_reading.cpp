// The road from OpenFileForReading to the system's files, alone in its file
// so that a test program can link a stand-in in its place.
#include "platform/files/readable_file.h"
#include "platform/files/system_file.h"

namespace platform {

OpenedFile OpenFileForReading(const std::filesystem::path& fileName) { return OpenSystemFile(fileName); }

}  // namespace platform
