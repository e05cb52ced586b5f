// Bytes handed to child processes as a file each opens by a name given on
// its command line, which nothing can replace under them and which outlives
// no one: on Linux an unnamed file whose descriptor the children inherit, on
// Windows a file in a folder of this process's own, removed once the
// children have it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class FileForChildren {
public:
    FileForChildren(const std::uint8_t* bytes, std::size_t length);
    ~FileForChildren();
    FileForChildren(const FileForChildren&) = delete;
    FileForChildren& operator=(const FileForChildren&) = delete;

    // Empty when the file could not be made.
    const std::string& Name() const { return name_; }
    // Every child has opened it (or never will): nothing of it need stay.
    void ChildrenHaveIt();

    struct Os;

private:
    std::unique_ptr<Os> os_;
    std::string name_;
};

}  // namespace platform
