// One directory kept open and read afresh on each call, with system calls on
// its descriptor only: a path given to the kernel costs a name buffer and a
// walk from the root (through an overlay, say) on every call, a read of an
// open directory neither.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::linuxhost {

struct DirectoryEntry {
    std::string name;
    ino_t inode;  // as the directory reports it, without a look at the entry itself
};

class DirectoryReader {
public:
    explicit DirectoryReader(std::string directory);

    // The entries as they are now, "." and ".." left out, in no particular order.
    std::vector<DirectoryEntry> Entries();
    // The inode of the entry `name` now, as a read would report it; nothing
    // when there is no such entry.
    std::optional<ino_t> InodeOf(const std::string& name);

private:
    struct Closer {
        void operator()(DIR* directory) const { ::closedir(directory); }
    };

    // Whether the directory is to be opened by path: it is not open yet, or
    // was opened by another process (a forked child shares the parent's
    // position in it), or `afresh` asks for it.
    bool MustOpen(bool afresh) const;
    // The kept directory, opened by path where it must be.
    DIR* Kept(bool afresh);
    // The same, read from its start.
    DIR* Rewound(bool afresh);
    template <typename Visit>
    void Read(Visit&& visit);

    const std::string directory_;
    std::unique_ptr<DIR, Closer> open_;
    pid_t opener_ = 0;
};

}  // namespace platform::linuxhost
