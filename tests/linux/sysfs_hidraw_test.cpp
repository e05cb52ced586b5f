// The hidraw nodes as the backend reads them from sysfs, over a tree laid out
// as the kernel lays it out.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fake_sysfs.h"
#include "platform/linux/sysfs.h"
#include "temp_directory.h"

namespace {

using fake_sysfs::HidDevice;
using platform::linuxhost::HidrawNode;
using platform::linuxhost::HidrawSysfs;
using platform::linuxhost::ClassEntry;

// The HID name is the manufacturer and the product joined by a space, while the product alone is
// "<NELD> ". A test can therefore tell whether a product was read from the device's own string or
// taken from the HID name.
HidDevice Neld(const std::string& port)
{
    HidDevice device;
    device.vendorId = 0x0912;
    device.productId = 0xA077;
    device.hidName = "Zembrolov_I.T. <NELD> ";
    device.port = port;
    device.manufacturer = "Zembrolov_I.T.";
    device.product = "<NELD> ";
    return device;
}

class SysfsHidrawTest : public ::testing::Test {
protected:
    // TempDirectory leaves its path empty when it could not make the folder. The fatal assertion
    // here then keeps the test body from running against a tree with no root of its own.
    void SetUp() override { ASSERT_FALSE(directory.path().empty()); }

    // Looks up the class link at the moment of the call and passes it along with the name, so the
    // answer belongs to the device plugged in now. A node that is gone yields no value.
    std::optional<HidrawNode> Describe(const std::string& node) const
    {
        return sysfs.Describe({node, sysfs.ClassLink(node)});
    }

    // Must stay declared before the tree and the reader: both are initialised from its path, and
    // members are destroyed in reverse order, so the folder is removed last.
    test::TempDirectory directory;
    fake_sysfs::Tree tree{directory.path()};
    HidrawSysfs sysfs{directory.path()};
};

TEST_F(SysfsHidrawTest, AUsbDeviceGivesItsIdsItsOwnStringsAndItsPort)
{
    tree.Add("hidraw4", Neld("1-2.3"));
    const std::optional<HidrawNode> node = Describe("hidraw4");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->name, "hidraw4");
    EXPECT_EQ(node->bus, fake_sysfs::BUS_USB);
    EXPECT_EQ(node->vendorId, 0x0912);
    EXPECT_EQ(node->productId, 0xA077);
    // The trailing space of the product is the device's own and stays.
    EXPECT_EQ(node->manufacturer, "Zembrolov_I.T.");
    EXPECT_EQ(node->product, "<NELD> ");
    EXPECT_EQ(node->port, "1-2.3");
}

TEST_F(SysfsHidrawTest, StringsANodeHasWhereItIsNotAUsbDeviceWithThem)
{
    struct Case {
        const char* what;
        HidDevice device;
        const char* manufacturer;
        const char* product;
        const char* port;
    };
    // Still a device on USB, so its port is expected even though it has no strings to offer.
    HidDevice withoutStrings = Neld("3-1");
    withoutStrings.manufacturer = nullptr;
    withoutStrings.product = nullptr;
    // Only onUsb and the HID name change, so the bus still says USB. The expected product is the
    // HID name, which shows that the bus number alone does not decide where the strings come from.
    HidDevice uhid = Neld("");
    uhid.onUsb = false;
    uhid.hidName = "virtual keyboard";
    HidDevice bluetooth = uhid;
    bluetooth.bus = fake_sysfs::BUS_BLUETOOTH;
    bluetooth.hidName = "BT mouse";
    const Case cases[] = {
        {"usb without strings", withoutStrings, "", "", "3-1"},
        {"uhid claiming usb", uhid, "", "virtual keyboard", ""},
        {"bluetooth", bluetooth, "", "BT mouse", ""},
    };
    for (const Case& c : cases) {
        tree.Add("hidraw0", c.device);
        const std::optional<HidrawNode> node = Describe("hidraw0");
        ASSERT_TRUE(node) << c.what;
        EXPECT_EQ(node->manufacturer, c.manufacturer) << c.what;
        EXPECT_EQ(node->product, c.product) << c.what;
        EXPECT_EQ(node->port, c.port) << c.what;
        EXPECT_EQ(node->bus, c.device.bus) << c.what;
        // Frees the name, because the next case plugs its device in as hidraw0 again.
        tree.Remove("hidraw0");
    }
}

TEST_F(SysfsHidrawTest, ListingHasEveryNodeAndANewEntryForEachPlug)
{
    EXPECT_TRUE(sysfs.List().empty());
    tree.Add("hidraw10", Neld("1-1"));
    tree.Add("hidraw2", Neld("1-2"));
    HidDevice uhid = Neld("");
    uhid.onUsb = false;
    tree.Add("hidraw1", uhid);
    // Keyed by name, so the test does not depend on the order in which the directory is read.
    std::map<std::string, ino_t> entries;
    for (const ClassEntry& entry : sysfs.List()) entries[entry.name] = entry.inode;
    EXPECT_EQ(entries.size(), 3u);
    for (const char* name : {"hidraw10", "hidraw2", "hidraw1"}) EXPECT_NE(entries[name], 0u) << name;

    tree.Remove("hidraw2");
    tree.Add("hidraw2", Neld("1-2"));
    // The map still holds the inodes from before the replug. The two sides agree only if hidraw2
    // has a new inode and the untouched nodes kept theirs.
    for (const ClassEntry& entry : sysfs.List())
        EXPECT_EQ(entry.inode == entries[entry.name], entry.name != "hidraw2") << entry.name;
}

TEST_F(SysfsHidrawTest, AReplugGivesANewClassLinkAndAGoneNodeNone)
{
    tree.Add("hidraw0", Neld("1-1"));
    const std::string before = sysfs.ClassLink("hidraw0");
    EXPECT_FALSE(before.empty());
    tree.Remove("hidraw0");
    EXPECT_EQ(sysfs.ClassLink("hidraw0"), "");
    EXPECT_FALSE(Describe("hidraw0"));
    tree.Add("hidraw0", Neld("1-1"));
    // The same device on the same port under the same name still gets another link, so comparing
    // links tells one plug from the next.
    EXPECT_NE(sysfs.ClassLink("hidraw0"), before);
    EXPECT_TRUE(Describe("hidraw0"));
}

}  // namespace

// The class directory stays open between listings; one made anew (the HID
// core reloaded) is read in its place, and a listing always says what is there now.
TEST_F(SysfsHidrawTest, ListingsAreFreshAndFollowAClassDirectoryMadeAnew)
{
    tree.Add("hidraw0", Neld("1-1"));
    // Listing once before anything changes makes the reader open the class directory, so the later
    // steps exercise a directory that is already open.
    ASSERT_EQ(sysfs.List().size(), 1u);
    ASSERT_TRUE(sysfs.ClassEntryOf("hidraw0"));
    tree.Add("hidraw1", Neld("1-2"));
    EXPECT_EQ(sysfs.List().size(), 2u);
    EXPECT_TRUE(sysfs.ClassEntryOf("hidraw1"));

    tree.Remove("hidraw0");
    tree.Remove("hidraw1");
    // Replaces the directory itself and not just its entries: a handle opened earlier now refers
    // to a deleted directory and could never show hidraw5.
    std::filesystem::remove_all(directory.path() + "/class/hidraw");
    std::filesystem::create_directories(directory.path() + "/class/hidraw");
    tree.Add("hidraw5", Neld("1-3"));
    const std::vector<ClassEntry> listed = sysfs.List();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "hidraw5");
    EXPECT_EQ(sysfs.ClassEntryOf("hidraw5"), listed[0].inode);
    EXPECT_FALSE(sysfs.ClassEntryOf("hidraw0"));
}
