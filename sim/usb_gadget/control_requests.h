// The emulated device's answers to the control requests the host's HID stack
// sends on endpoint 0, with the device model behind the feature reports. No
// kernel here: the FunctionFS loop moves the bytes, this decides them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/device/neld_device.h"
#include "sim/usb_gadget/hid_descriptors.h"

namespace sim::usb_gadget {

struct SetupPacket {
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;

    bool DeviceToHost() const { return (requestType & 0x80) != 0; }
};

inline constexpr std::size_t SETUP_PACKET_BYTES = 8;

// A setup packet as it travels: its 16-bit fields little-endian.
SetupPacket SetupFromBytes(const std::uint8_t (&raw)[SETUP_PACKET_BYTES]);

class ControlResponder {
public:
    explicit ControlResponder(sim::NeldDevice& device) : device_(device) {}

    // A request that sends data to the host: the bytes, at most its length;
    // nothing means stall.
    std::optional<Bytes> AnswerIn(const SetupPacket& setup);
    // A request from the host: whether to take it (read its data, or
    // acknowledge it) rather than stall.
    bool AcceptsOut(const SetupPacket& setup) const;
    // Its data, once read.
    void TakeOut(const SetupPacket& setup, const Bytes& data);

private:
    sim::NeldDevice& device_;
};

}  // namespace sim::usb_gadget
