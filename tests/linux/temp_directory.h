// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace test {

class TempDirectory {
public:
    TempDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "neld-linux-XXXXXX").string();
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
