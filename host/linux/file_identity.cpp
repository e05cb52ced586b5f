/*
 * Identifies an open stream by its descriptor's device and inode; a null stream or failed fstat
 * gives nothing.
 */
#include "host/files.h"

#include <sys/stat.h>

namespace host {

std::optional<FileIdentity> IdentityOf(std::FILE* file)
{
    struct stat info {};
    if (file == nullptr || ::fstat(::fileno(file), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace host
