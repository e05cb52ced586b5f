#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "sim/world/demo_world.h"
#include "world_fixture.h"

namespace {

using sim::Call;

const char* const kMouse = "\\\\?\\hid#vid_046d&pid_c077#7&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";

class TargetDeviceTest : public test::ChannelTest {
protected:
    sim::HidInterface& AddListed(const std::wstring& manufacturer, const std::wstring& product)
    {
        return world.AddOther("\\\\?\\hid#vid_0912&pid_a077#" + std::to_string(world.interfaces.size()),
                              manufacturer, product);
    }
};

TEST_F(TargetDeviceTest, NoInterfacesMeansNoSelectAndNoReport)
{
    Library();
    DataUSB_t packet{};
    EXPECT_EQ(SendPacket(packet), 0);
    EXPECT_EQ(ReadPacket(packet), 0);
    EXPECT_EQ(Count(Call::GetClassDevs), 2u);  // one lookup each, no Select
    EXPECT_EQ(Count(Call::Open), 0u);
}

TEST_F(TargetDeviceTest, UnlistedInterfacesCostOneMoreEnumerationInsideSelect)
{
    world.AddOther(kMouse, L"Logitech", L"Mouse");
    Library();
    EXPECT_FALSE(FindTargetDevice());
    EXPECT_EQ(Count(Call::GetClassDevs), 2u);
}

TEST_F(TargetDeviceTest, FirstOfTwoMatchingDevicesIsAlwaysUsed)
{
    world.AddOther(kMouse, L"Logitech", L"Mouse");
    auto first = AddDevice();
    auto second = AddDevice();
    Library();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(SendPacket(outPacket), 1);
        EXPECT_EQ(Library().CurrentPath(), world.interfaces[1].path);
    }
    EXPECT_EQ(first->Writes(), 3u);
    EXPECT_EQ(second->Writes(), 0u);
    // Each send is one enumeration (opening both listed devices) and one open for the report.
    EXPECT_EQ(Count(Call::GetClassDevs), 3u);
    EXPECT_EQ(Count(Call::Open), 3u * 3u);
}

// What one lookup costs among the demo's interfaces (a mouse, the NELD
// device, a keyboard): one enumeration when it finds the device; two when it
// does not, since the other interfaces make the bound larger than the list;
// and for a held device, the open retries at each identity read.
TEST_F(TargetDeviceTest, WhatOneLookupCostsInCalls)
{
    constexpr unsigned kRetries = OPEN_RETRY_LIMIT_MS / OPEN_RETRY_INTERVAL_MS;
    struct Case {
        const char* name;
        std::function<void(sim::HidWorld&)> fault;
        bool found;
        std::size_t enumerations;
        std::size_t opens;
        std::size_t sleeps;
    };
    const Case cases[] = {
        {"healthy", [](sim::HidWorld&) {}, true, 1, 1, 0},
        {"unplugged", [](sim::HidWorld& w) { w.interfaces[1].device->Unplug(); }, false, 2, 0, 0},
        {"held by another", [](sim::HidWorld& w) { w.interfaces[1].heldByOther = true; }, false, 2,
         2 * (kRetries + 1), 2 * kRetries},
        {"strings fail", [](sim::HidWorld& w) { w.interfaces[1].stringsFail = true; }, false, 2, 2, 0},
        {"no HID.DLL", [](sim::HidWorld& w) { w.hidDllMissing = true; }, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        world.interfaces.clear();
        world.hidDllMissing = false;
        sim::AddDemoInterfaces(world);
        c.fault(world);
        library_.reset();
        Library();
        world.clock = {};
        EXPECT_EQ(FindTargetDevice(), c.found) << c.name;
        EXPECT_EQ(Count(Call::GetClassDevs), c.enumerations) << c.name;
        EXPECT_EQ(Count(Call::Open), c.opens) << c.name;
        EXPECT_EQ(world.clock.Sleeps().size(), c.sleeps) << c.name;
        EXPECT_EQ(world.OpenHandles(), 0u) << c.name;
        EXPECT_EQ(world.OpenSets(), 0u) << c.name;
    }
}

TEST_F(TargetDeviceTest, HeldDeviceIsPassedOverForTheNextMatch)
{
    AddDevice();
    world.interfaces[0].heldByOther = true;
    Library();
    EXPECT_FALSE(FindTargetDevice());
    AddDevice();
    EXPECT_TRUE(FindTargetDevice());
    EXPECT_EQ(Library().CurrentPath(), world.interfaces[1].path);
}

TEST_F(TargetDeviceTest, IdentityMustMatchExactly)
{
    struct Case {
        std::wstring manufacturer;
        std::wstring product;
        bool target;
    };
    const Case cases[] = {
        {L"Zembrolov_I.T.", L"<NELD> ", true},
        {L"Zembrolov_I.T. <NELD>", L"", true},  // the separator is the last space
        {L"zembrolov_i.t.", L"<neld> ", false},
        {L"Zembrolov_I.T.", L"<NELD>", false},
        {L"Zembrolov_I.T.", L"<NELD>  ", false},
    };
    for (const Case& c : cases) {
        world.interfaces.clear();
        AddListed(c.manufacturer, c.product);
        Library();
        EXPECT_EQ(FindTargetDevice(), c.target) << std::string(c.manufacturer.begin(), c.manufacturer.end());
    }
}

TEST_F(TargetDeviceTest, LookupGoesOnOverAFreshLongerList)
{
    // Two interfaces walked, one listed and not the target: index 1 is past the
    // list, so Select enumerates again, and by then a NELD device has appeared.
    world.AddOther(kMouse, L"Logitech", L"Mouse");
    AddListed(L"Someone", L"Else");
    Library();
    world.beforeEnumeration = [this](unsigned enumeration) {
        if (enumeration == 2) AddDevice();
    };
    EXPECT_TRUE(FindTargetDevice());
    EXPECT_EQ(Library().CurrentPath(), world.interfaces[2].path);
    EXPECT_EQ(Count(Call::GetClassDevs), 2u);
}

TEST_F(TargetDeviceTest, UnpluggedTargetFailsAndLeavesThePacket)
{
    auto device = AddDevice();
    Library();
    ASSERT_TRUE(FindTargetDevice());
    const std::string path = Library().CurrentPath();
    device->Unplug();
    DataUSB_t packet;
    std::memset(&packet, 0x5C, sizeof packet);
    EXPECT_EQ(ReadPacket(packet), 0);
    EXPECT_EQ(SendPacket(packet), 0);
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) EXPECT_EQ(packet[i], 0x5C);
    EXPECT_EQ(Library().CurrentPath(), path);
    EXPECT_EQ(device->Writes(), 0u);
}

TEST_F(TargetDeviceTest, RestrictedLookupUsesOnlyTheNamedPath)
{
    auto first = AddDevice();
    auto second = AddDevice();
    Library();
    channel.RestrictTo(world.interfaces[1].path);
    ASSERT_EQ(SendPacket(outPacket), 1);
    EXPECT_EQ(second->Writes(), 1u);
    EXPECT_EQ(first->Writes(), 0u);
    channel.RestrictTo("\\\\?\\hid#vid_0912&pid_a077#nowhere");
    EXPECT_EQ(SendPacket(outPacket), 0);
}

// Another process's device, mid-report, is not opened by a lookup for this
// one: it neither delays this run nor refuses that process its next open.
TEST_F(TargetDeviceTest, RestrictedLookupOpensNoOtherDevice)
{
    AddDevice();
    world.interfaces[0].heldByOther = true;
    auto mine = AddDevice();
    Library();
    channel.RestrictTo(world.interfaces[1].path);
    ASSERT_EQ(SendPacket(outPacket), 1);
    EXPECT_EQ(mine->Writes(), 1u);
    const std::vector<std::string> opened = world.journal.Details(Call::Open);
    EXPECT_EQ(opened, std::vector<std::string>(2, world.interfaces[1].path));  // its identity, then its report
    EXPECT_TRUE(world.clock.Sleeps().empty());
    // A listing afterwards reads every identity again.
    channel.RestrictTo({});
    Library().Enumerate();
    EXPECT_EQ(Library().DevicePaths().size(), 2u);
}

}  // namespace
