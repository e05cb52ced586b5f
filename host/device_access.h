// On Linux, what decides whether this user may open a NELD device's node:
// whether the package's udev rule, which grants the access, is in force, and
// whether this process has the group it grants it to. Said to a user whose
// open was refused, so the hint names what is missing.
#pragma once

#include <filesystem>

namespace host {

inline constexpr char kUdevRuleName[] = "70-neld-updater.rules";
inline constexpr char kDeviceGroup[] = "plugdev";

struct DeviceAccess {
    bool ruleInstalled = false;  // the rule is where udev reads it, and not masked
    bool inGroup = false;        // this process has the group the rule grants access to
};

// Whether udev under `root` (the system's own root, or a test's tree) reads
// the rule: the first of its rules folders that holds a file of that name
// decides, as udev's own order does, and one masked (emptied, or a link to
// /dev/null) is not in force.
bool UdevRuleInstalled(const std::filesystem::path& root);

DeviceAccess CurrentDeviceAccess();

}  // namespace host
