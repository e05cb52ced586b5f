#include "platform/linux/directory_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/linux/process_id.h"

namespace platform::linuxhost {
namespace {

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

DirectoryReader::DirectoryReader(std::string directory) : directory_(std::move(directory)) {}

bool DirectoryReader::MustOpen(bool afresh) const { return afresh || open_ == nullptr || opener_ != ThisProcessId(); }

DIR* DirectoryReader::Kept(bool afresh)
{
    if (MustOpen(afresh)) {
        open_.reset(::opendir(directory_.c_str()));
        opener_ = ThisProcessId();
    }
    return open_.get();
}

DIR* DirectoryReader::Rewound(bool afresh)
{
    const bool opened = MustOpen(afresh);
    DIR* const directory = Kept(afresh);
    if (directory != nullptr && !opened) ::rewinddir(directory);
    return directory;
}

// `visit` returns true to stop. A directory that lists nothing is opened
// again by path and read once more: the one kept may have been removed and
// made anew (a module reloaded), and a removed directory lists nothing.
template <typename Visit>
void DirectoryReader::Read(Visit&& visit)
{
    for (const bool afresh : {false, true}) {
        DIR* const directory = Rewound(afresh);
        if (directory == nullptr) return;
        bool any = false;
        while (const dirent* entry = ::readdir(directory)) {
            if (IsDotEntry(entry->d_name)) continue;
            any = true;
            if (visit(*entry)) return;
        }
        if (any) return;
    }
}

std::vector<DirectoryEntry> DirectoryReader::Entries()
{
    std::vector<DirectoryEntry> entries;
    Read([&](const dirent& entry) {
        entries.push_back({entry.d_name, entry.d_ino});
        return false;
    });
    return entries;
}

// One look at the entry by its name in the kept directory, not a read of the
// whole directory: the cost stays the same however many entries it has. A
// directory made anew is opened again by path, as for a read.
std::optional<ino_t> DirectoryReader::InodeOf(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
    for (const bool afresh : {false, true}) {
        DIR* const directory = Kept(afresh);
        if (directory == nullptr) return std::nullopt;
        struct stat entry {};
        if (::fstatat(::dirfd(directory), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) return entry.st_ino;
    }
    return std::nullopt;
}

}  // namespace platform::linuxhost
