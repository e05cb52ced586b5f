/*
 * Checks what opening and closing a device path does to the backend's descriptors, kept nodes and
 * last error. Each test plugs nodes in through the fixture, opens them by their built paths and
 * compares the handle, GetLastError, DescriptorsOn and KeptNodeCount with what it expects. The
 * node's descriptor is meant to outlive the handles, so the counts after a close matter as much as
 * those during use. Two tests need a second process: one to hold the node against the parent, the
 * other to give up root before opening.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hidraw_fixture.h"

namespace {

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr uid_t kNobody = 65534;

class DeviceHandleTest : public test::HidrawTest {
protected:
    void Close(HANDLE handle) { EXPECT_TRUE(backend.CloseHandle(handle)); }
};

TEST_F(DeviceHandleTest, OpensTheNodeThePathNamesOnceAndKeepsItAcrossHandles)
{
    AddNeldNode();
    AddNeldNode();
    // Two nodes are plugged in and only the second is opened, so a descriptor on node 0 would show
    // that the open touched a node its path does not name.
    const HANDLE handle = Open(PathOf(1));
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DescriptorsOn(0), 0u);
    EXPECT_EQ(DescriptorsOn(1), 1u);
    Close(handle);
    EXPECT_EQ(backend.OpenHandles(), 0u);

    // The close above left no open handle, yet the descriptor stays. Three more rounds must still
    // leave one descriptor and one kept node, not one for each open.
    for (int i = 0; i < 3; ++i) {
        const HANDLE again = Open(PathOf(1));
        EXPECT_NE(again, INVALID_HANDLE_VALUE);
        Close(again);
    }
    EXPECT_EQ(DescriptorsOn(1), 1u);
    EXPECT_EQ(backend.KeptNodeCount(), 1u);
}

TEST_F(DeviceHandleTest, PathsThatNameNoNodeOpenNothing)
{
    AddNeldNode();
    const std::string built = PathOf(0);
    const std::string traversal = "\\\\?\\hid#vid_0912&pid_a077#../hidraw0#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    // The last entry is a built path plus one space, so a path that merely begins with a good one
    // must be refused too.
    for (const std::string& path : {std::string(), nodeDirectory + "/hidraw0", traversal, built + " "})
        EXPECT_EQ(Open(path), INVALID_HANDLE_VALUE) << path;
    EXPECT_EQ(backend.CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    // A node that is not there.
    EXPECT_EQ(Open(platform::linuxhost::DevicePathOf("hidraw7", 0x0912, 0xA077)), INVALID_HANDLE_VALUE);
    EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(DescriptorsOn(0), 0u);
    EXPECT_EQ(backend.KeptNodeCount(), 0u);
}

TEST_F(DeviceHandleTest, ShareModeZeroIsExclusiveUse)
{
    AddNeldNode();
    struct Case {
        DWORD first;
        DWORD second;
        bool secondOpens;
    };
    const DWORD shared = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // A 0 on either side refuses the second open, so {shared, 0} fails although the first handle
    // shares; only shared with shared gives two handles at once.
    const Case cases[] = {{0, 0, false}, {0, shared, false}, {shared, 0, false}, {shared, shared, true}};
    for (const Case& c : cases) {
        const HANDLE first = Open(PathOf(0), c.first);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        const HANDLE second = Open(PathOf(0), c.second);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens) << c.first << " then " << c.second;
        if (!c.secondOpens) {
            EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        }
        if (second != INVALID_HANDLE_VALUE) Close(second);
        // The first handle must go before the next row starts: left open from {0, 0}, it would
        // make the first open of {0, shared} fail.
        Close(first);
    }
    EXPECT_EQ(DescriptorsOn(0), 1u);  // every handle, refused or not, is a use of the one kept descriptor
}

// Another program holding the device, as a second instance of this one would.
TEST_F(DeviceHandleTest, WhileAnotherProgramHoldsTheNodeOpeningFails)
{
    AddNeldNode();
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    // Forking before either process opens the node means the child's descriptor is its own and not
    // one inherited from the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const HANDLE held = Open(PathOf(0));
        const char status = held != INVALID_HANDLE_VALUE ? 'y' : 'n';
        char go;
        // The read blocks until the parent sends its byte, which keeps the node held while the
        // parent tries to open it. Leaving by _exit skips the rest of the test body and its
        // destructors in the child.
        if (write(ready[1], &status, 1) != 1 || read(release[0], &go, 1) != 1) _exit(2);
        _exit(0);
    }
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    EXPECT_EQ(status, 'y');
    const HANDLE refused = Open(PathOf(0));
    EXPECT_EQ(refused, INVALID_HANDLE_VALUE);
    EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (refused != INVALID_HANDLE_VALUE) Close(refused);

    const char go = 'g';
    EXPECT_EQ(write(release[1], &go, 1), 1);
    int exitStatus = 0;
    waitpid(child, &exitStatus, 0);
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
    // The child has been waited for, so its descriptors are closed and nothing holds the node any
    // more.
    const HANDLE mine = Open(PathOf(0));
    EXPECT_NE(mine, INVALID_HANDLE_VALUE);
    if (mine != INVALID_HANDLE_VALUE) Close(mine);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// A node whose device sysfs cannot describe (one on its way in or out) is
// not opened, and holds nothing that would refuse it once it can be.
TEST_F(DeviceHandleTest, ANodeSysfsCannotDescribeFailsAndLeavesTheNodeFree)
{
    AddNeldNode();
    const std::string uevent = sysfs.HidDirectoryOf("hidraw0") + "/uevent";
    const std::string kept = uevent + ".kept";
    ASSERT_EQ(rename(uevent.c_str(), kept.c_str()), 0);
    EXPECT_EQ(Open(PathOf(0)), INVALID_HANDLE_VALUE);
    EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(DescriptorsOn(0), 0u);
    ASSERT_EQ(rename(kept.c_str(), uevent.c_str()), 0);
    const HANDLE handle = Open(PathOf(0));
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    if (handle != INVALID_HANDLE_VALUE) Close(handle);
}

TEST_F(DeviceHandleTest, OnlyOpenHandlesClose)
{
    AddNeldNode();
    const HANDLE handle = Open(PathOf(0));
    // A valid address that the backend never handed out, so being non-null is not enough to count
    // as a handle.
    int notAHandle = 0;
    EXPECT_FALSE(backend.CloseHandle(&notAHandle));
    EXPECT_FALSE(backend.CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(backend.CloseHandle(nullptr));
    EXPECT_TRUE(backend.CloseHandle(handle));
    EXPECT_FALSE(backend.CloseHandle(handle));
}

// The child drops root's power to open anything, so the node is refused as
// it would be on a desktop without the udev rule. The core keeps the reason
// of each refused identity read, so the front end can name the rule.
TEST_F(DeviceHandleTest, PermissionRefusalIsToldAsAccessDeniedEveryTime)
{
    AddNeldNode();
    const std::string node = nodeDirectory + "/hidraw0";
    ASSERT_EQ(chmod(node.c_str(), 0), 0);
    const auto openAsUser = [&] {
        // The group has to change first, because after setuid has given up root the process may no
        // longer call setgid for it. A run that is not root skips both, since mode 0 already
        // refuses an ordinary owner.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
        if (Open(PathOf(0)) != INVALID_HANDLE_VALUE) _exit(4);
        if (backend.GetLastError() != ERROR_ACCESS_DENIED) _exit(5);
        // Cleared so that the next check passes only if the second open sets ERROR_ACCESS_DENIED
        // itself.
        backend.SetLastError(ERROR_SUCCESS);
        if (Open(PathOf(0)) != INVALID_HANDLE_VALUE) _exit(6);  // tried again, not remembered
        if (backend.GetLastError() != ERROR_ACCESS_DENIED) _exit(7);
        if (backend.KeptNodeCount() != 0) _exit(8);
        _exit(0);
    };
    EXPECT_EXIT(openAsUser(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
