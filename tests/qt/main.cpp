#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "vcl/application.h"

namespace {

// Qt keeps its settings, its runtime files and the dialog's recent files in
// the user's folders; the tests give it folders of their own, removed after.
class PrivateUserFolders {
public:
    PrivateUserFolders()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "neld-qt-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        root_ = pattern;
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"}) {
            const std::filesystem::path folder = root_ / name;
            std::filesystem::create_directory(folder);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
            setenv(name, folder.c_str(), 1);
        }
    }
    ~PrivateUserFolders()
    {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    PrivateUserFolders(const PrivateUserFolders&) = delete;
    PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

private:
    std::filesystem::path root_;
};

}  // namespace

// Qt's application object must be gone before static finalisation.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const PrivateUserFolders folders;
    return vcl::RunProgram([] { return RUN_ALL_TESTS(); });
}
