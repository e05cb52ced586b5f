// The few reads of sysfs the hidraw backend makes, each one system call or
// close to it: sysfs answers from the kernel's memory, never from the device.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform::linuxhost {

// The file's text without its trailing newlines, as udev reads an attribute
// (a trailing space is part of the value); nothing when it cannot be read.
std::optional<std::string> ReadAttribute(const std::string& file);

// The target of a symbolic link; empty when `link` is none.
std::string ReadLinkTarget(const std::string& link);

// The canonical form of `path`, all links followed; empty when it is not there.
std::string CanonicalPath(const std::string& path);

struct DirectoryEntry {
    std::string name;
    ino_t inode;  // as the directory reports it, without a look at the entry itself
};

// The entries of a directory, "." and ".." left out, in no particular order.
std::vector<DirectoryEntry> DirectoryEntries(const std::string& directory);

bool FileExists(const std::string& file);

// "a/b/c" -> "a/b"; "a" -> "".
std::string ParentDirectory(const std::string& path);
// "a/b/c" -> "c".
std::string BaseName(const std::string& path);

}  // namespace platform::linuxhost
