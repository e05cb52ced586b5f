/*
 * Finds whether the udev rule is in force below a root folder and whether this process carries the
 * device's group. The rule search stops at the first folder holding the name, and Masked judges
 * that entry alone.
 */
#include "host/device_access.h"

#include <grp.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace host {
namespace {

// udev's rules folders, highest priority first: a file in an earlier one
// replaces one of the same name in a later one.
constexpr const char* kRulesFolders[] = {"etc/udev/rules.d", "run/udev/rules.d", "usr/local/lib/udev/rules.d",
                                         "usr/lib/udev/rules.d", "lib/udev/rules.d"};

// An empty file counts, and so does a link to one, since the size test follows links.
bool Masked(const std::filesystem::path& rule)
{
    std::error_code error;
    if (std::filesystem::is_symlink(rule, error) &&
        std::filesystem::read_symlink(rule, error) == std::filesystem::path("/dev/null"))
        return true;
    return std::filesystem::is_regular_file(rule, error) && std::filesystem::file_size(rule, error) == 0;
}

bool HasGroup(gid_t group)
{
    // The list from getgroups may leave out the effective group, so that is asked for first.
    if (::getegid() == group) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // A failure gives -1, so the loop is skipped and the answer is false.
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    return false;
}

}  // namespace

bool UdevRuleInstalled(const std::filesystem::path& root)
{
    for (const char* folder : kRulesFolders) {
        const std::filesystem::path rule = root / folder / kUdevRuleName;
        std::error_code error;
        // The link itself is looked at, not its target: a dangling one still hides the later
        // folders.
        if (!std::filesystem::exists(std::filesystem::symlink_status(rule, error))) continue;
        return !Masked(rule);
    }
    return false;
}

DeviceAccess CurrentDeviceAccess()
{
    DeviceAccess access;
    access.ruleInstalled = UdevRuleInstalled("/");
    const struct group* group = ::getgrnam(kDeviceGroup);
    access.inGroup = group != nullptr && HasGroup(group->gr_gid);
    return access;
}

}  // namespace host
