// A folder of this process's own in the system's temporary folder, that no
// other user can enter, removed with everything in it when the scope ends.
#pragma once

#include <filesystem>
#include <string>

namespace host {

class PrivateFolder {
public:
    // `prefix` begins the folder's name. Check Made().
    explicit PrivateFolder(const std::string& prefix);
    ~PrivateFolder() { Remove(); }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    // Removes it now; Made() is false after.
    void Remove();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace host
