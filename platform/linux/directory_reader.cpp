#include "platform/linux/directory_reader.h"

#include <cstring>

#include "platform/linux/process_id.h"

namespace platform::linuxhost {
namespace {

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

DirectoryReader::DirectoryReader(std::string directory) : directory_(std::move(directory)) {}

DIR* DirectoryReader::Rewound(bool afresh)
{
    if (afresh || open_ == nullptr || opener_ != ThisProcessId()) {
        open_.reset(::opendir(directory_.c_str()));
        opener_ = ThisProcessId();
        return open_.get();
    }
    ::rewinddir(open_.get());
    return open_.get();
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

std::optional<ino_t> DirectoryReader::InodeOf(const std::string& name)
{
    std::optional<ino_t> inode;
    Read([&](const dirent& entry) {
        if (name != entry.d_name) return false;
        inode = entry.d_ino;
        return true;
    });
    return inode;
}

}  // namespace platform::linuxhost
