#include "host/files.h"

namespace host {
namespace {

constexpr int kMostLinksFollowed = 40;  // as many as the system itself follows in one name

}  // namespace

std::filesystem::path FollowedLinks(std::filesystem::path name, std::error_code& error)
{
    error.clear();
    for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
        std::error_code notLink;
        if (!std::filesystem::is_symlink(name, notLink)) return name;
        const std::filesystem::path target = std::filesystem::read_symlink(name, error);
        if (error) return name;
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    return name;
}

}  // namespace host
