// The files the command line keeps and writes beside the image: where this
// user's state lives, appending lines under a lock, telling two names of one
// file apart, creating a file to write, and why a file call failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/open_file.h"

namespace host {

// Where this user's state lives, what this machine is called, and where our
// own executable is.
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

// Appends whole lines to a file that several processes of ours append to at
// once: each line goes out in one write at the end of the file, under an
// exclusive lock, so lines never interleave and none is lost.
// Creates the file (and its folders) when missing. `line` ends with its own
// newline. False when the line could not be written whole.
bool AppendLineLocked(const std::filesystem::path& file, const std::string& line);

// The system's part: one write at the end under the lock, the folder there.
bool AppendWholeLine(const std::filesystem::path& file, const std::string& line);

// Whether two names are one file, by what the system knows the file as, so a
// symlink or a second hard link to a file is that file.
struct FileIdentity {
    std::uint64_t volume = 0;  // the device on Linux, the volume serial number on Windows
    std::uint64_t file = 0;    // the inode on Linux, the file index on Windows

    bool operator==(const FileIdentity& other) const { return volume == other.volume && file == other.file; }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// Nothing when the system cannot tell.
std::optional<FileIdentity> IdentityOf(std::FILE* file);

// Creating (or replacing) a file the program writes, named as the user gave
// it, in UTF-16 like every file name the core handles.
// Opened for writing text ("w"); null when it cannot be, and then
// SystemErrorText() tells why.
platform::UniqueFile CreateFileForWriting(const std::u16string& fileName);

// Why the latest failed file or stream call failed, in the system's own
// words: strerror on Linux, FormatMessageW on Windows.
// Forgets what earlier calls left behind; call it right before the call
// whose failure is to be told.
void ClearSystemError();

// The system's text for the failure noted since; empty when none was.
std::string SystemErrorText();

}  // namespace host
