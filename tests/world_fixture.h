// A fresh process as far as the core can tell: a simulated HID world
// installed and a new HID library (WorldTest); and the channel a test's
// commands go over (ChannelTest), with packets and a counter of its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "own_channel.h"
#include "protocol/Usb_trans.h"
#include "sim/world/hid_world.h"

namespace test {

class WorldTest : public ::testing::Test {
protected:
    // Builds the library after the test has shaped the world, as static
    // initialisation would, and clears the journal of its construction.
    NeldHidLibrary& Library()
    {
        if (library_ == nullptr) {
            library_ = std::make_unique<NeldHidLibrary>();
            Bound(*library_);
            world.journal.Clear();
        }
        return *library_;
    }

    std::shared_ptr<sim::NeldDevice> AddDevice(const sim::Identifier& id = {})
    {
        auto device = std::make_shared<sim::NeldDevice>(id);
        world.AddNeld(device, "7&" + std::to_string(world.interfaces.size()) + "&0&0000");
        return device;
    }

    std::size_t Count(sim::Call call) const { return world.journal.Count(call); }

    // Told of the library once it is built, for the channel that uses it.
    virtual void Bound(NeldHidLibrary&) {}

    sim::ScopedWorld world;
    std::unique_ptr<NeldHidLibrary> library_;
};

// The test's own channel over the world (own_channel.h).
class ChannelTest : public WorldTest, public OwnChannel {
protected:
    void Bound(NeldHidLibrary& library) override { channel.Bind(&library); }
};

// "00 00 02 ..." of a packet as it goes out behind report ID 0.
inline std::string ReportHex(const DataUSB_t& packet)
{
    std::uint8_t report[REPORT_SIZE] = {REPORT_ID};
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) report[i + 1] = packet[i];
    return sim::Hex(report, REPORT_SIZE);
}

}  // namespace test
