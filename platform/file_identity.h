// Whether two names are one file, by what the system knows the file as, so a
// symlink or a second hard link to a file is that file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace platform {

struct FileIdentity {
    std::uint64_t volume = 0;  // the device on Linux, the volume serial number on Windows
    std::uint64_t file = 0;    // the inode on Linux, the file index on Windows

    bool operator==(const FileIdentity& other) const { return volume == other.volume && file == other.file; }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// Nothing when the system cannot tell.
std::optional<FileIdentity> IdentityOf(std::FILE* file);

// The file a name leads to, links followed; nothing when there is none. Never
// opens it for reading or writing, so a FIFO or a device is not acted on.
std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& name);

}  // namespace platform
