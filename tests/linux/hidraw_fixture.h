// The hidraw backend over the fake hidapi and a temporary node directory that
// holds one plain file per fake node, so opening and locking a node are real.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_hidapi.h"
#include "fake_sysfs.h"
#include "platform/hid_interface_class.h"
#include "platform/linux/device_handles.h"
#include "platform/linux/device_path.h"
#include "platform/linux/hidraw_backend.h"
#include "platform/linux/open_diagnostics.h"

namespace test {

inline constexpr std::uint16_t NELD_VENDOR = 0x0912;
inline constexpr std::uint16_t NELD_PRODUCT = 0xa077;

// Sleeps only count, so the protocol's waits cost nothing.
class VirtualTimeHidraw : public platform::linuxhost::HidrawBackend {
public:
    using HidrawBackend::HidrawBackend;
    void Sleep(DWORD milliseconds) override { sleeps.push_back(milliseconds); }
    std::vector<DWORD> sleeps;
};

inline std::string MakeNodeDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "neld-hidraw-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    // Others must reach the nodes, as they reach /dev.
    chmod(pattern.c_str(), 0755);
    return pattern;
}

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class HidrawTest : public ::testing::Test {
protected:
    HidrawTest()
        : nodeDirectory(MakeNodeDirectory()),
          sysfs(nodeDirectory + "/sys"),
          backend(platform::linuxhost::HostLocations{nodeDirectory, nodeDirectory + "/sys", nodeDirectory + "/lock"}),
          scope_(backend)
    {
        fake_hidapi::World() = {};
        platform::linuxhost::ClearDeniedNodes();
    }
    ~HidrawTest() override
    {
        EXPECT_EQ(platform::linuxhost::OpenDeviceHandles(), 0u);
        EXPECT_EQ(fake_hidapi::World().openConnections, 0u);
        std::filesystem::remove_all(nodeDirectory);
    }

    void SetUp() override { ASSERT_FALSE(nodeDirectory.empty()); }

    // A node "hidrawN", N counting from 0, with its file and its fake device.
    fake_hidapi::Device& AddNode(std::uint16_t vendorId, std::uint16_t productId, const std::wstring& manufacturer = {},
                                 const std::wstring& product = {})
    {
        const std::string node = "hidraw" + std::to_string(fake_hidapi::World().devices.size());
        const std::string file = nodeDirectory + "/" + node;
        std::FILE* created = std::fopen(file.c_str(), "w");
        if (created != nullptr) std::fclose(created);
        fake_hidapi::Device device;
        device.path = file;
        device.vendorId = vendorId;
        device.productId = productId;
        device.manufacturer = manufacturer;
        device.product = product;
        fake_sysfs::HidDevice hid;
        hid.vendorId = vendorId;
        hid.productId = productId;
        hid.port = PortOf(fake_hidapi::World().devices.size());
        const std::string narrowManufacturer = Narrow(manufacturer), narrowProduct = Narrow(product);
        hid.manufacturer = narrowManufacturer.c_str();
        hid.product = narrowProduct.c_str();
        sysfs.Add(node, hid);
        fake_hidapi::World().devices.push_back(device);
        return fake_hidapi::World().devices.back();
    }

    fake_hidapi::Device& AddNeldNode() { return AddNode(NELD_VENDOR, NELD_PRODUCT, L"Zembrolov_I.T.", L"<NELD> "); }

    // The interface path of device `index`.
    static std::string PathOf(std::size_t index)
    {
        const fake_hidapi::Device& device = fake_hidapi::World().devices.at(index);
        return platform::linuxhost::DevicePathOf("hidraw" + std::to_string(index), device.vendorId, device.productId);
    }

    // The USB port of device `index`.
    static std::string PortOf(std::size_t index) { return "1-" + std::to_string(index + 1); }

    HANDLE Open(const std::string& path, DWORD shareMode = 0)
    {
        return backend.CreateFileA(path.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OVERLAPPED, nullptr);
    }

    const std::string nodeDirectory;
    fake_sysfs::Tree sysfs;
    VirtualTimeHidraw backend;

private:
    platform::ScopedBackend scope_;
};

}  // namespace test
