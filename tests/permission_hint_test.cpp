// A refused permission points to what is missing on this system: the
// package's udev rule, or the group it grants access to, never a file of the
// source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/outputs/failure_reason.h"
#include "host/device_access.h"
#include "temp_dir.h"

namespace {

// Checks the advice given when a device may not be opened, in two halves. The first passes every
// combination of the two access flags to PermissionHint and compares the whole text. The second,
// on Linux, lays out rules folders under a temporary root and asks UdevRuleInstalled whether the
// rule is in force there.
TEST(PermissionHintTest, NamesWhatIsMissing)
{
    // The first flag says whether the rule is installed, the second whether the process is in the
    // group. Without the rule the group makes no difference, so both of those rows expect the same
    // text.
    const struct {
        host::DeviceAccess access;
        const char* says;
    } cases[] = {
        {{false, false}, "install the udev rule 70-neld-updater.rules of the neld package (see the README) and "
                         "plug the device in again"},
        {{false, true}, "install the udev rule 70-neld-updater.rules of the neld package (see the README) and "
                        "plug the device in again"},
        {{true, false}, "the udev rule 70-neld-updater.rules is installed: join the plugdev group (sudo usermod "
                        "-aG plugdev \"$USER\") and log in again, or use the device from the local seat"},
        {{true, true}, "the udev rule 70-neld-updater.rules is installed and this process is in plugdev: plug "
                       "the device in again, so that the rule applies to it"},
    };
    for (const auto& c : cases) {
        const std::string hint = cli::PermissionHint(c.access);
        EXPECT_EQ(hint, c.says);
        EXPECT_EQ(hint.find("packaging/"), std::string::npos);
    }
}

#if defined(__linux__)
// udev's own order: the first rules folder holding the name decides, and a
// rule masked there is not in force, whatever the later folders hold.
TEST(PermissionHintTest, TheRuleCountsWhereUdevReadsIt)
{
    enum class Kind { Rule, Empty, ToDevNull };
    struct Placed {
        const char* folder;
        Kind kind;
    };
    // The masked rows also hold a real rule in usr/lib, so a search that passed over the mask
    // would wrongly answer true.
    const struct {
        const char* name;
        std::vector<Placed> placed;
        bool installed;
    } cases[] = {
        {"nowhere", {}, false},
        {"the package's folder", {{"usr/lib/udev/rules.d", Kind::Rule}}, true},
        {"the merged /lib", {{"lib/udev/rules.d", Kind::Rule}}, true},
        {"a local build's /usr/local", {{"usr/local/lib/udev/rules.d", Kind::Rule}}, true},
        {"the administrator's", {{"etc/udev/rules.d", Kind::Rule}}, true},
        {"at run time", {{"run/udev/rules.d", Kind::Rule}}, true},
        {"masked by a link to /dev/null",
         {{"etc/udev/rules.d", Kind::ToDevNull}, {"usr/lib/udev/rules.d", Kind::Rule}}, false},
        {"masked by an empty file", {{"run/udev/rules.d", Kind::Empty}, {"usr/lib/udev/rules.d", Kind::Rule}}, false},
        {"a prefix udev does not read", {{"opt/neld/lib/udev/rules.d", Kind::Rule}}, false},
    };
    for (const auto& c : cases) {
        // A new root for each row, so a rule or mask from one row cannot decide the next.
        const test::TempDir root("neld_udev_rule");
        for (const Placed& placed : c.placed) {
            const std::filesystem::path folder = root.Path() / placed.folder;
            std::filesystem::create_directories(folder);
            const std::filesystem::path rule = folder / host::kUdevRuleName;
            // Opening the stream creates the file even when "" is written, which is how Empty
            // becomes a file of zero bytes.
            if (placed.kind == Kind::ToDevNull) std::filesystem::create_symlink("/dev/null", rule);
            else std::ofstream(rule) << (placed.kind == Kind::Rule ? "KERNEL==\"hidraw*\"\n" : "");
        }
        EXPECT_EQ(host::UdevRuleInstalled(root.Path()), c.installed) << c.name;
    }
}
#endif

}  // namespace
