// The catalog reads a node's description once per device: a listing of
// nodes it knows costs one directory read.
#include <gtest/gtest.h>

#include <fstream>

#include "fake_sysfs.h"
#include "platform/linux/sysfs.h"
#include "temp_directory.h"

namespace {

using platform::linuxhost::NodeCatalog;
using platform::linuxhost::NodeDescription;

fake_sysfs::HidDevice Device(std::uint16_t productId, const std::string& port)
{
    fake_sysfs::HidDevice device;
    device.vendorId = 0x0912;
    device.productId = productId;
    device.port = port;
    return device;
}

std::vector<std::uint16_t> Products(const std::vector<NodeDescription>& nodes)
{
    std::vector<std::uint16_t> products;
    for (const NodeDescription& node : nodes) products.push_back(node->productId);
    return products;
}

class NodeCatalogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(directory.path().empty()); }

    test::TempDirectory directory;
    fake_sysfs::Tree tree{directory.path()};
    NodeCatalog catalog{directory.path()};
};

TEST_F(NodeCatalogTest, ADescribedNodeIsReadAgainOnlyOnceItIsAnotherDevice)
{
    tree.Add("hidraw0", Device(0xA077, "1-1"));
    EXPECT_EQ(Products(catalog.Present()), std::vector<std::uint16_t>{0xA077});

    // The same entry: what was read stands, whatever its files say now.
    std::ofstream(tree.HidDirectoryOf("hidraw0") + "/uevent") << "HID_ID=0003:00000912:00000001\n";
    EXPECT_EQ(Products(catalog.Present()), std::vector<std::uint16_t>{0xA077});

    tree.Remove("hidraw0");
    EXPECT_TRUE(catalog.Present().empty());
    EXPECT_EQ(catalog.Current("hidraw0"), nullptr);
    tree.Add("hidraw0", Device(0x0002, "1-1"));
    EXPECT_EQ(Products(catalog.Present()), std::vector<std::uint16_t>{0x0002});
}

TEST_F(NodeCatalogTest, NodesComeInTheOrderOfTheirDevices)
{
    tree.Add("hidraw10", Device(1, "1-1"));
    tree.Add("hidraw2", Device(2, "1-2"));
    fake_sysfs::HidDevice uhid = Device(3, "");
    uhid.onUsb = false;
    tree.Add("hidraw1", uhid);
    // Devices under the USB controller sort before the virtual ones.
    EXPECT_EQ(Products(catalog.Present()), (std::vector<std::uint16_t>{1, 2, 3}));
}

}  // namespace
