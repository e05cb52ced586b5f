// A fresh process as far as the core can tell: packets zero, counter at 1,
// a simulated HID world installed, and a new HID library bound to the lookup.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/world/hid_world.h"
#include "process_state.h"
#include "protocol/Usb_trans.h"

namespace test {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProtocolState(); }
    void TearDown() override { BindLibrary(nullptr); }

    // Builds the library after the test has shaped the world, as static
    // initialisation would, and clears the journal of its construction.
    NeldHidLibrary& Library()
    {
        if (library_ == nullptr) {
            library_ = std::make_unique<NeldHidLibrary>();
            BindLibrary(library_.get());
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

    sim::ScopedWorld world;
    std::unique_ptr<NeldHidLibrary> library_;
};

// "00 00 02 ..." of a packet as it goes out behind report ID 0.
inline std::string ReportHex(const DataUSB_t& packet)
{
    std::uint8_t report[REPORT_SIZE] = {REPORT_ID};
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) report[i + 1] = packet[i];
    return sim::Hex(report, REPORT_SIZE);
}

}  // namespace test
