// The one descriptor kept per node: reused while the node is the device that
// was opened, never once it is another.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hidraw_fixture.h"

namespace {

constexpr std::size_t kReportSize = 42;

class KeptNodeTest : public test::HidrawTest {
protected:
    // One get request on a handle of `path`, as the core makes it.
    bool GetReport(const std::string& path)
    {
        const auto get = EntryPointCast<HidD_GetFeature_t>(
            backend.GetProcAddress(backend.LoadLibraryA("HID.DLL"), "HidD_GetFeature"));
        const HANDLE handle = Open(path);
        if (handle == INVALID_HANDLE_VALUE) return false;
        fake_hidraw::Bytes report(kReportSize, 0);
        const bool ok = get(handle, report.data(), kReportSize) != 0;
        backend.CloseHandle(handle);
        return ok;
    }

    std::wstring Manufacturer(const std::string& path)
    {
        const auto request = EntryPointCast<HidD_GetString_t>(
            backend.GetProcAddress(backend.LoadLibraryA("HID.DLL"), "HidD_GetManufacturerString"));
        const HANDLE handle = Open(path);
        if (handle == INVALID_HANDLE_VALUE) return L"(no handle)";
        wchar_t text[125] = {};
        request(handle, text, sizeof text);
        backend.CloseHandle(handle);
        return text;
    }

    // Descriptor numbers come back once closed, so an open file is told from
    // the next one by a file offset set on it: a fresh open starts at 0.
    static void Mark(int fd) { lseek(fd, kMarkOffset, SEEK_SET); }
    static bool Marked(int fd) { return lseek(fd, 0, SEEK_CUR) == kMarkOffset; }
    static constexpr off_t kMarkOffset = 777;

    // A pair of pipes: the child says when it holds the node, the parent
    // says when it may let go.
    struct Handshake {
        int ready[2];
        int release[2];
        Handshake()
        {
            if (pipe(ready) != 0 || pipe(release) != 0) ADD_FAILURE() << "no pipes";
        }
        ~Handshake()
        {
            for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
        }
    };
};

TEST_F(KeptNodeTest, EveryReportOfTheSameDeviceGoesThroughOneDescriptor)
{
    fake_hidraw::Device& device = AddNeldNode();
    ASSERT_TRUE(GetReport(PathOf(0)));
    Mark(device.descriptors.back());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(GetReport(PathOf(0)));
    ASSERT_EQ(device.descriptors.size(), 4u);
    EXPECT_EQ(std::vector<int>(4, device.descriptors[0]), device.descriptors);
    EXPECT_TRUE(Marked(device.descriptors.back()));
    EXPECT_EQ(DescriptorsOn(0), 1u);
}

TEST_F(KeptNodeTest, AReplugIsOpenedAfreshAndTheOldDescriptorLetGo)
{
    fake_hidraw::Device& device = AddNeldNode();
    ASSERT_TRUE(GetReport(PathOf(0)));
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"node file and device replaced", [&] { Replug(0); }},
        // The kernel's node file stays, its sysfs device is another.
        {"device replaced behind the same file",
         [&] {
             sysfs.Remove("hidraw0");
             fake_sysfs::HidDevice again;
             again.vendorId = test::NELD_VENDOR;
             again.productId = test::NELD_PRODUCT;
             again.port = PortOf(0);
             again.manufacturer = "Zembrolov_I.T.";
             again.product = "<NELD> ";
             sysfs.Add("hidraw0", again);
         }},
    };
    for (const Change& change : changes) {
        Mark(device.descriptors.back());
        ASSERT_TRUE(GetReport(PathOf(0)));
        EXPECT_TRUE(Marked(device.descriptors.back())) << "the same device is opened again";
        change.make();
        ASSERT_TRUE(GetReport(PathOf(0))) << change.what;
        EXPECT_FALSE(Marked(device.descriptors.back())) << change.what;
        EXPECT_EQ(DescriptorsOn(0), 1u) << change.what;
        EXPECT_EQ(backend.KeptNodeCount(), 1u) << change.what;
    }
}

TEST_F(KeptNodeTest, ANodeAnotherDeviceHasTakenIsThatDevicesAndNotTheOldPaths)
{
    AddNeldNode();
    EXPECT_EQ(Manufacturer(PathOf(0)), L"Zembrolov_I.T.");
    Unplug(0);
    AddNode(0x046D, 0xC077, L"Logitech", L"USB Optical Mouse", "hidraw0");

    EXPECT_EQ(Open(PathOf(0)), INVALID_HANDLE_VALUE);
    EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Manufacturer(PathOf(1)), L"Logitech");
    EXPECT_EQ(DescriptorsOn(1), 1u);
}

TEST_F(KeptNodeTest, AGoneNodeFailsToOpenAndTakesItsDescriptorWithIt)
{
    AddNeldNode();
    AddNeldNode();
    ASSERT_TRUE(GetReport(PathOf(0)));
    ASSERT_TRUE(GetReport(PathOf(1)));
    EXPECT_EQ(backend.KeptNodeCount(), 2u);

    Unplug(0);
    EXPECT_EQ(Open(PathOf(0)), INVALID_HANDLE_VALUE);
    EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(backend.KeptNodeCount(), 1u);

    // Gone between two enumerations, never opened again: the walk lets go of it.
    Unplug(1);
    const GUID guid = platform::HID_INTERFACE_CLASS;
    backend.SetupDiDestroyDeviceInfoList(
        backend.SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
    EXPECT_EQ(backend.KeptNodeCount(), 0u);
}

TEST_F(KeptNodeTest, ADeviceTheKernelCallsGoneIsOpenedAfreshNextTime)
{
    fake_hidraw::Device& device = AddNeldNode();
    ASSERT_TRUE(GetReport(PathOf(0)));
    Mark(device.descriptors.back());
    const ino_t inode = device.inode;
    device.inode = 0;  // the kernel answers ENODEV on the kept descriptor
    EXPECT_FALSE(GetReport(PathOf(0)));
    EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    device.inode = inode;
    ASSERT_TRUE(GetReport(PathOf(0)));
    EXPECT_FALSE(Marked(device.descriptors.back()));
}

// A forked child shares the parent's open files and their locks; were it to
// use the parent's descriptor, both would hold "exclusive" use at once.
TEST_F(KeptNodeTest, AForkedChildOpensTheNodeForItselfAndLeavesTheParentsLockAlone)
{
    AddNeldNode();
    const HANDLE parentHolds = Open(PathOf(0));
    ASSERT_NE(parentHolds, INVALID_HANDLE_VALUE);
    Handshake handshake;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The inherited handle closes without touching the parent's lock;
        // the node is still the parent's, so the child is refused.
        const bool closed = backend.CloseHandle(parentHolds) != 0;
        const HANDLE refused = Open(PathOf(0));
        const bool refusedAsSharing =
            refused == INVALID_HANDLE_VALUE && backend.GetLastError() == ERROR_SHARING_VIOLATION;
        const char status = closed && refusedAsSharing ? 'y' : 'n';
        char go;
        if (write(handshake.ready[1], &status, 1) != 1 || read(handshake.release[0], &go, 1) != 1) _exit(2);
        // Once the parent lets go, the child's own open succeeds.
        const HANDLE mine = Open(PathOf(0));
        _exit(mine != INVALID_HANDLE_VALUE ? 0 : 3);
    }
    char status = 0;
    ASSERT_EQ(read(handshake.ready[0], &status, 1), 1);
    EXPECT_EQ(status, 'y');
    // Still held by the parent: a third program is refused.
    const int other = open(NodeFile(0).c_str(), O_RDWR);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);

    EXPECT_TRUE(backend.CloseHandle(parentHolds));
    const char go = 'g';
    EXPECT_EQ(write(handshake.release[1], &go, 1), 1);
    int exitStatus = 0;
    waitpid(child, &exitStatus, 0);
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0) << exitStatus;
}

}  // namespace
