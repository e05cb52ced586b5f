// The hidraw backend over a system of our own in a temporary directory: a
// node directory that holds one plain file per node, so opening and locking
// a node are real; a sysfs tree that describes the nodes; and the fake
// hidraw requests underneath.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fake_hidraw.h"
#include "fake_sysfs.h"
#include "platform/neld_identity.h"
#include "platform/linux/hidraw_nodes.h"
#include "platform/linux/device_path.h"
#include "platform/linux/hidraw_backend.h"
#include "temp_directory.h"

namespace test {

inline constexpr std::uint16_t NELD_VENDOR = 0x0912;
inline constexpr std::uint16_t NELD_PRODUCT = 0xa077;

// Sleeps only count, so the protocol's waits cost nothing; a test may act
// on each one, as another program would while this one waits. Tests of
// several processes at once sleep for real.
class VirtualTimeHidraw : public platform::linuxhost::HidrawBackend {
public:
    using HidrawBackend::HidrawBackend;
    void Sleep(DWORD milliseconds) override
    {
        sleeps.push_back(milliseconds);
        if (onSleep) onSleep();
        if (realTime) HidrawBackend::Sleep(milliseconds);
    }
    std::vector<DWORD> sleeps;
    std::function<void()> onSleep;
    bool realTime = false;
};

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

inline platform::linuxhost::HostLocations LocationsUnder(const std::string& root)
{
    for (const char* sub : {"/dev", "/sys"}) std::filesystem::create_directories(root + sub);
    return {root + "/dev", root + "/sys"};
}

class HidrawTest : public ::testing::Test {
protected:
    HidrawTest()
        : where(LocationsUnder(root_.path())),
          nodeDirectory(where.nodeDirectory),
          sysfs(where.sysfsRoot),
          backend(where),
          scope_(backend)
    {
        fake_hidraw::World() = {};
        chmod(nodeDirectory.c_str(), 0755);
    }
    ~HidrawTest() override { EXPECT_EQ(backend.OpenHandles(), 0u); }

    void SetUp() override { ASSERT_FALSE(root_.path().empty()); }

    // USB device N, counting from 0, on port PortOf(N), with node "hidrawN"
    // unless the test names another.
    fake_hidraw::Device& AddNode(std::uint16_t vendorId, std::uint16_t productId, const std::wstring& manufacturer = {},
                                 const std::wstring& product = {}, const std::string& node = {})
    {
        const std::size_t index = fake_hidraw::World().devices.size();
        fake_hidraw::Device device;
        device.node = node.empty() ? "hidraw" + std::to_string(index) : node;
        fake_hidraw::World().devices.push_back(device);
        descriptions_.push_back({vendorId, productId, Narrow(manufacturer), Narrow(product)});
        Plug(index);
        return fake_hidraw::World().devices.back();
    }

    fake_hidraw::Device& AddNeldNode() { return AddNode(NELD_VENDOR, NELD_PRODUCT, L"Zembrolov_I.T.", L"<NELD> "); }

    // Takes device `index` away: its node file and its sysfs entries go.
    void Unplug(std::size_t index)
    {
        fake_hidraw::Device& device = fake_hidraw::World().devices.at(index);
        std::remove(NodeFile(index).c_str());
        sysfs.Remove(device.node);
        device.inode = 0;
    }

    // Plugs device `index` in again under the same node name: a new node
    // file and a new sysfs device, as the kernel makes for each plug.
    void Replug(std::size_t index)
    {
        Unplug(index);
        Plug(index);
    }

    // The interface path of device `index`.
    std::string PathOf(std::size_t index) const
    {
        const Description& d = descriptions_.at(index);
        return platform::linuxhost::DevicePathOf(fake_hidraw::World().devices.at(index).node, d.vendorId, d.productId);
    }

    // The USB port of device `index`.
    static std::string PortOf(std::size_t index) { return "1-" + std::to_string(index + 1); }

    std::string NodeFile(std::size_t index) const
    {
        return nodeDirectory + "/" + fake_hidraw::World().devices.at(index).node;
    }

    // How many descriptors this process has open on the node file of device
    // `index` as it is now.
    std::size_t DescriptorsOn(std::size_t index) const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            if (std::filesystem::read_symlink(entry.path(), error).string() == NodeFile(index)) ++count;
        }
        return count;
    }

    HANDLE Open(const std::string& path, DWORD shareMode = 0)
    {
        return backend.CreateFileA(path.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OVERLAPPED, nullptr);
    }

private:
    struct Description {
        std::uint16_t vendorId;
        std::uint16_t productId;
        std::string manufacturer;
        std::string product;
    };

    void Plug(std::size_t index)
    {
        fake_hidraw::Device& device = fake_hidraw::World().devices.at(index);
        const Description& d = descriptions_.at(index);
        std::FILE* created = std::fopen(NodeFile(index).c_str(), "w");
        if (created != nullptr) std::fclose(created);
        struct stat file {};
        if (stat(NodeFile(index).c_str(), &file) == 0) {
            device.fileSystem = file.st_dev;
            device.inode = file.st_ino;
        }
        fake_sysfs::HidDevice hid;
        hid.vendorId = d.vendorId;
        hid.productId = d.productId;
        hid.hidName = d.manufacturer + " " + d.product;
        hid.port = PortOf(index);
        hid.manufacturer = d.manufacturer.c_str();
        hid.product = d.product.c_str();
        sysfs.Add(device.node, hid);
    }

    TempDirectory root_;
    std::vector<Description> descriptions_;

protected:
    const platform::linuxhost::HostLocations where;
    const std::string nodeDirectory;
    fake_sysfs::Tree sysfs;
    VirtualTimeHidraw backend;

private:
    platform::ScopedBackend scope_;
};

}  // namespace test
