// Reservations between real processes over the hidraw backend: each child is
// a program of ours with its own backend, and the locks they meet are real.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "hidraw_fixture.h"
#include "own_channel.h"
#include "protocol/Usb_trans.h"
#include "sample/sample_image.h"
#include "update/Filedata.h"
#include "update/update_sequencer.h"

namespace {

constexpr std::size_t kStations = 4;
constexpr std::uint32_t kRecords = 3;
constexpr int kReadsPerStation = 5;
constexpr std::size_t kHeaderBytesSent = 10;
constexpr std::size_t kHeaderBytes = 32;
// Record r starts at kHeaderBytes + r * kRecordBytes, so the three records begin at offsets 32, 67
// and 102.
constexpr std::size_t kRecordBytes = 35;

// Exit codes of a station's child, counting up from 10 to 14, with 0 left for success.
enum StationFailure { kUpdateFailed = 10, kReadIdFailed, kWrongIdentifier, kWrongImage, kTouchedAnother };

sim::Identifier IdentifierOf(std::size_t station)
{
    sim::Identifier id = {0x4E, 0x45, 0x4C, 0x44, 0, 0, 0, 0, 0, 0, 0, 0};
    id[IDENTIFIER_SIZE - 1] = static_cast<std::uint8_t>(station + 1);
    return id;
}

// What a device holds after an update of `image` in one group: the header
// bytes sent, every record's parameters and data, the last record's flags.
std::vector<std::uint8_t> Delivered(std::vector<std::uint8_t> image)
{
    std::fill(image.begin() + kHeaderBytesSent, image.begin() + kHeaderBytes, 0);
    // Only the first byte of a record is cleared. That happens at offsets 32 and 67, while the
    // last record, at 102, keeps the value from the image.
    for (std::uint32_t r = 0; r + 1 < kRecords; ++r) image[kHeaderBytes + r * kRecordBytes] = 0;
    return image;
}

int WaitFor(pid_t child)
{
    // The raw wait status is returned, so callers have to decode it with WIFEXITED or WIFSIGNALED
    // before reading a code from it.
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

class DeviceReservationTest : public test::HidrawTest, public test::OwnChannel {
protected:
    void SetUp() override
    {
        HidrawTest::SetUp();
        for (std::size_t i = 0; i < kStations; ++i) {
            devices.push_back(std::make_shared<sim::NeldDevice>(IdentifierOf(i)));
            AddNeldNode().neld = devices.back();
        }
    }

    // One station's work on device `station`, in a child: an update, then
    // read-ID transactions; 0 when every one did what it should.
    int Station(std::size_t station)
    {
        backend.realTime = true;
        NeldHidLibrary library;
        BindLibrary(&library);
        channel.RestrictTo(PathOf(station));
        const std::vector<std::uint8_t> image = sample::MakeImage(kRecords);
        const UpdateImage sent{image.data(), static_cast<std::uint32_t>(image.size())};
        if (RunUpdate(sent, channel, [] {}, [](int) {}) != 0) return kUpdateFailed;
        for (int i = 0; i < kReadsPerStation; ++i) {
            if (Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket) != 1) return kReadIdFailed;
            const sim::Identifier expected = IdentifierOf(station);
            if (!std::equal(expected.begin(), expected.end(), inPacket.bytes + PACKET_IDENTIFIER))
                return kWrongIdentifier;
        }
        if (devices[station]->ReassembledImage() != Delivered(image)) return kWrongImage;
        for (std::size_t other = 0; other < kStations; ++other)
            if (other != station && devices[other]->Writes() != 0) return kTouchedAnother;
        return 0;
    }

    std::vector<std::shared_ptr<sim::NeldDevice>> devices;
};

TEST_F(DeviceReservationTest, StationsOnTheirOwnDevicesNeverFailEachOther)
{
    std::vector<pid_t> children;
    // All children are started before the first is waited for, so the stations can overlap.
    // Waiting inside this loop would run them one after another and leave nothing to contend for.
    for (std::size_t station = 0; station < kStations; ++station) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(Station(station));
        children.push_back(child);
    }
    for (std::size_t station = 0; station < kStations; ++station) {
        const int status = WaitFor(children[station]);
        // A child ended by a signal is shown as its negated wait status, which cannot be mistaken
        // for an exit code.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "station " << station << " ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -status);
    }
}

TEST_F(DeviceReservationTest, WhileOneProcessHoldsADeviceAnotherIsToldWhoAndSendsItNothing)
{
    DWORD holder = 0;
    const HANDLE held = backend.ReserveDevice(PathOf(0).c_str(), &holder);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const pid_t parent = getpid();
    const auto refused = [&] {
        DWORD who = 0;
        if (backend.ReserveDevice(PathOf(0).c_str(), &who) != INVALID_HANDLE_VALUE) _exit(2);
        if (who != static_cast<DWORD>(parent) || backend.GetLastError() != ERROR_BUSY) _exit(3);
        // Another device is free all the same.
        const HANDLE other = backend.ReserveDevice(PathOf(1).c_str(), &who);
        if (other == INVALID_HANDLE_VALUE) _exit(4);
        backend.ReleaseDevice(other);
        // A transaction on the held device is refused before any report.
        NeldHidLibrary library;
        BindLibrary(&library);
        channel.RestrictTo(PathOf(0));
        if (Transaction(CMD_READ_ID, NextSequenceNumber(), outPacket, inPacket) != 0) _exit(5);
        _exit(devices[0]->Writes() == 0 && devices[0]->Reads() == 0 ? 0 : 6);
    };
    EXPECT_EXIT(refused(), ::testing::ExitedWithCode(0), "");
    // Each reservation locks through a descriptor of its own, not the kept
    // one every handle of this process shares.
    DWORD who = 0;
    EXPECT_EQ(backend.ReserveDevice(PathOf(0).c_str(), &who), INVALID_HANDLE_VALUE);
    EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    EXPECT_EQ(who, static_cast<DWORD>(parent));

    EXPECT_TRUE(backend.ReleaseDevice(held));
    const auto free = [&] {
        DWORD who = 0;
        _exit(backend.ReserveDevice(PathOf(0).c_str(), &who) != INVALID_HANDLE_VALUE ? 0 : 1);
    };
    EXPECT_EXIT(free(), ::testing::ExitedWithCode(0), "");
}

TEST_F(DeviceReservationTest, AnotherProgramsLockOnTheNodeIsBusyAndNamesItsOwner)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A program that is not ours, holding a lock of its process's on the whole node.
        const int fd = open(NodeFile(0).c_str(), O_RDWR);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        // l_start and l_len stay 0 from the empty braces. With SEEK_SET this locks from the first
        // byte to the end of the file, however long it is.
        whole.l_whence = SEEK_SET;
        if (fd < 0 || fcntl(fd, F_SETLK, &whole) != 0) _exit(1);
        (void)!write(ready[1], "x", 1);
        // Keeps the process alive, and its lock with it, until the parent kills it.
        pause();
    }
    // With the parent's own write end closed, a child that exits early makes the read below return
    // 0, so the test fails instead of blocking for good.
    close(ready[1]);
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    close(ready[0]);
    DWORD holder = 0;
    EXPECT_EQ(backend.ReserveDevice(PathOf(0).c_str(), &holder), INVALID_HANDLE_VALUE);
    EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    EXPECT_EQ(holder, static_cast<DWORD>(child));
    kill(child, SIGKILL);
    WaitFor(child);
}

// A container that makes its own node for the device (mknod in a /dev of
// its own) reaches the same device through another inode: the reservation
// on the device's sysfs directory still meets it, though the holder cannot
// be named through a node it does not share.
TEST_F(DeviceReservationTest, ASecondNodeForTheSameDeviceMeetsTheReservation)
{
    const std::string otherNodes = nodeDirectory + "-other";
    std::filesystem::create_directories(otherNodes);
    std::ofstream(otherNodes + "/" + fake_hidraw::World().devices[0].node) << "";
    platform::linuxhost::HidrawBackend other({otherNodes, where.sysfsRoot});

    DWORD holder = 0;
    const HANDLE held = backend.ReserveDevice(PathOf(0).c_str(), &holder);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DWORD who = 1;
    EXPECT_EQ(other.ReserveDevice(PathOf(0).c_str(), &who), INVALID_HANDLE_VALUE);
    EXPECT_EQ(other.GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    EXPECT_EQ(who, 0u) << "another process";
    const HANDLE elsewhere = other.ReserveDevice(PathOf(1).c_str(), &who);
    EXPECT_EQ(elsewhere, INVALID_HANDLE_VALUE) << "device 1 has no node in that folder";

    EXPECT_TRUE(backend.ReleaseDevice(held));
    const HANDLE mine = other.ReserveDevice(PathOf(0).c_str(), &who);
    EXPECT_NE(mine, INVALID_HANDLE_VALUE);
    // The other way round too: a run through the container's node keeps the host's out.
    EXPECT_EQ(backend.ReserveDevice(PathOf(0).c_str(), &who), INVALID_HANDLE_VALUE);
    EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    if (mine != INVALID_HANDLE_VALUE) other.ReleaseDevice(mine);
}

// A holder's process ID is named only to a process of its PID namespace:
// from another one it is "another process", never a number from elsewhere.
TEST_F(DeviceReservationTest, AHolderInAnotherPidNamespaceIsNotNamed)
{
    struct stat own {};
    ASSERT_EQ(stat("/proc/self/ns/pid", &own), 0);
    constexpr off_t kPid = 4242;
    constexpr off_t kNamespaceStart = off_t{1} << 32;
    const struct {
        const char* name;
        off_t ns;  // 0: the holder left none
        DWORD named;
    } cases[] = {
        {"the same namespace", static_cast<off_t>(own.st_ino), 4242},
        {"another namespace", static_cast<off_t>(own.st_ino) + 1, 0},
        {"no namespace told", 0, 0},
    };
    for (const auto& c : cases) {
        // The holder's locks as a neld in that namespace leaves them on the node.
        const int fd = open(NodeFile(0).c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 1 + kPid;
        ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
        if (c.ns != 0) {
            lock.l_start = kNamespaceStart;
            lock.l_len = 1 + c.ns;
            ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
        }
        DWORD holder = 1;
        EXPECT_EQ(backend.ReserveDevice(PathOf(0).c_str(), &holder), INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(backend.GetLastError(), static_cast<DWORD>(ERROR_BUSY)) << c.name;
        EXPECT_EQ(holder, c.named) << c.name;
        close(fd);
    }
}

TEST_F(DeviceReservationTest, AHolderThatDiesLeavesTheDeviceFree)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DWORD who = 0;
        if (backend.ReserveDevice(PathOf(0).c_str(), &who) == INVALID_HANDLE_VALUE) _exit(1);
        // SIGKILL cannot be caught, so no cleanup code of the child runs and the device can become
        // free only through the kernel closing its descriptors.
        raise(SIGKILL);
    }
    const int status = WaitFor(child);
    // An ordinary exit with code 1 means the child never got the reservation, and the rest of the
    // test would then prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // Starts at 1 so that the check for 0 below shows that a successful reservation writes the
    // holder as well.
    DWORD holder = 1;
    const HANDLE mine = backend.ReserveDevice(PathOf(0).c_str(), &holder);
    EXPECT_NE(mine, INVALID_HANDLE_VALUE);
    EXPECT_EQ(holder, 0u);
    if (mine != INVALID_HANDLE_VALUE) backend.ReleaseDevice(mine);
}

}  // namespace
