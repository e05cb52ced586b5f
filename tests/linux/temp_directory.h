// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace test {

// Others must reach what lies inside, as they reach /dev and /sys: under a
// temporary folder only its owner may enter (TMPDIR of mode 0700), the
// folder is made in /tmp instead.
inline std::filesystem::path TempRootOthersReach()
{
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    for (std::filesystem::path folder = temporary;; folder = folder.parent_path()) {
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return "/tmp";
        if (folder == folder.root_path() || folder.empty()) return temporary;
    }
}

class TempDirectory {
public:
    TempDirectory()
    {
        std::string pattern = (TempRootOthersReach() / "neld-linux-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = std::filesystem::canonical(pattern).string();
        // Others must reach what lies inside, as they reach /dev and /sys.
        if (!path_.empty()) chmod(path_.c_str(), 0755);
    }
    ~TempDirectory()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace test
