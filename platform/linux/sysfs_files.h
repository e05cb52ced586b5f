// The few reads of sysfs the hidraw backend makes, each one system call or
// close to it: sysfs answers from the kernel's memory, never from the device.
#pragma once

#include <optional>
#include <string>

namespace platform::linuxhost {

// The file's text without its trailing newlines, as udev reads an attribute
// (a trailing space is part of the value); nothing when it cannot be read.
std::optional<std::string> ReadAttribute(const std::string& file);

// The target of a symbolic link; empty when `link` is none.
std::string ReadLinkTarget(const std::string& link);

// Where a link in `directory` with target `target` leads, worked out from
// the names alone, "." and ".." folded: sysfs's device tree has no links
// among its directories, so this is the path the kernel would follow, for
// no system call at all.
std::string LinkTargetPath(const std::string& directory, const std::string& target);

bool FileExists(const std::string& file);

// "a/b/c" -> "a/b"; "a" -> "".
std::string ParentDirectory(const std::string& path);
// "a/b/c" -> "c".
std::string BaseName(const std::string& path);

}  // namespace platform::linuxhost
