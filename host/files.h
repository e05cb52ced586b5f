// The files the command line keeps and writes beside the image: where this
// user's state lives, appending lines under a lock, telling two names of one
// file apart, handing bytes to child processes as a file, creating a file to
// write, and why a file call failed. Names are paths, as the files module
// (platform/files/) makes them; it opens the files read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files/readable_file.h"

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

// The path in the form the system reaches it by whatever its length: on
// Windows, a long one as \\?\ and absolute; elsewhere as it is.
std::filesystem::path SystemPath(const std::filesystem::path& path);

// Appends whole lines to a file that several processes of ours append to at
// once: each line goes out in one write at the end of the file, under an
// exclusive lock, so lines never interleave and none is lost.
// Creates the file when missing, but no folder. `line` ends with its own
// newline; when the file does not end with one (a write cut short by a full
// disk or a crash), one goes first, so the line starts on a line of its own.
// Only a regular file is written, and the open never waits. Empty when the
// line was written whole, else why not.
std::string AppendLineLocked(const std::filesystem::path& file, const std::string& line);

// The name a file made under `name` gets: the symbolic links it is followed
// (a link to no file yet among them), as many as the system itself follows.
// Where a link cannot be read, the name reached so far, and `error` says why.
std::filesystem::path FollowedLinks(std::filesystem::path name, std::error_code& error);

// Whether AppendLineLocked could append to the file now, writing nothing: an
// existing file must be a regular one this user may write, a missing one's
// folder must take new files. Empty when it could, else why not.
std::string AppendProblem(const std::filesystem::path& file);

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

// The file a name leads to, links followed; nothing when there is none. Never
// opens it for reading or writing, so a FIFO or a device is not acted on.
std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& name);

// Bytes handed to child processes as a file each opens by a name given on
// its command line, which nothing can replace under them and which outlives
// no one: on Linux an unnamed file whose descriptor the children inherit, on
// Windows a file in a folder of this process's own, removed once the
// children have it.
class FileForChildren {
public:
    FileForChildren(const std::uint8_t* bytes, std::size_t length);
    ~FileForChildren();
    FileForChildren(const FileForChildren&) = delete;
    FileForChildren& operator=(const FileForChildren&) = delete;

    // Empty when the file could not be made.
    const std::string& Name() const { return name_; }
    // Why not, in the system's words.
    const std::string& Problem() const { return problem_; }
    // Every child has opened it (or never will): nothing of it need stay.
    void ChildrenHaveIt();

    struct Os;

private:
    std::unique_ptr<Os> os_;
    std::string name_;
    std::string problem_;
};

// Creating (or replacing) a file the program writes, named as the user gave
// it. The file is held for as long as the stream is open, so a second process
// naming the same file is refused rather than truncating it and writing over
// the first one's lines.
struct WrittenFile {
    platform::UniqueFile stream;  // open for writing text; null when not opened
    bool heldByAnother = false;   // another process is writing the file
    bool missing = false;         // OpenExistingForWriting: there is no such file
};

// When neither stream nor heldByAnother, SystemErrorText() tells why.
WrittenFile CreateFileForWriting(const std::filesystem::path& fileName);

// A file to be written later, proved and held from now on: an existing one
// is opened for writing and held as CreateFileForWriting holds it, but not
// emptied yet; a FIFO nobody reads is refused. When none of stream,
// heldByAnother and missing, SystemErrorText() tells why.
WrittenFile OpenExistingForWriting(const std::filesystem::path& fileName);

// Empties a regular file OpenExistingForWriting opened; a device or a FIFO
// has nothing to empty. False when it cannot be, with SystemErrorText().
bool EmptyHeldFile(std::FILE* file);

// Whether this user may make a file of that name now: its folder is there
// and takes new files. False with SystemErrorText() when not.
bool MayCreateFile(const std::filesystem::path& fileName);

// Why the latest failed file or stream call failed, in the system's own
// words: strerror on Linux, FormatMessageW on Windows.
// Forgets what earlier calls left behind; call it right before the call
// whose failure is to be told.
void ClearSystemError();

// The system's text for the failure noted since; empty when none was.
std::string SystemErrorText();

}  // namespace host
