// The emulated USB device's control requests, without a kernel: what the
// host's HID stack asks on endpoint 0 and what the device model behind it sees.
#include <gtest/gtest.h>

#include <vector>

#include "sim/usb_gadget/control_requests.h"
#include "sim/usb_gadget/identifier_text.h"

namespace {

using sim::usb_gadget::Bytes;
using sim::usb_gadget::ControlResponder;
using sim::usb_gadget::SetupPacket;

constexpr std::uint16_t kPacketBytes = 41;
const sim::Identifier kIdentifier = {0x4E, 0x45, 0x4C, 0x44, 0x00, 0x01, 0x02, 0x03, 0xA0, 0xB1, 0xC2, 0xD3};

SetupPacket GetReport(std::uint16_t value, std::uint16_t length) { return {0xA1, 0x01, value, 0, length}; }
SetupPacket SetReport(std::uint16_t value, std::uint16_t length) { return {0x21, 0x09, value, 0, length}; }
SetupPacket GetDescriptor(std::uint8_t type, std::uint16_t length)
{
    return {0x81, 0x06, static_cast<std::uint16_t>(type << 8), 0, length};
}

// A read-ID command packet as the host sends it, without its report ID.
Bytes ReadIdPacket(std::uint16_t seq)
{
    Bytes packet(kPacketBytes, 0);
    packet[1] = static_cast<std::uint8_t>(seq & 0xFF);
    packet[2] = static_cast<std::uint8_t>(seq >> 8);
    packet[3] = 0x04;
    return packet;
}

struct Fixture {
    sim::NeldDevice device{kIdentifier};
    ControlResponder responder{device};
};

TEST(UsbGadget, FeatureReportsReachTheModelWithReportIdZeroAndComeBackWithout)
{
    Fixture f;
    const SetupPacket set = SetReport(0x0300, kPacketBytes);
    ASSERT_TRUE(f.responder.AcceptsOut(set));
    f.responder.TakeOut(set, ReadIdPacket(0x1234));

    ASSERT_EQ(f.device.SetReports().size(), 1u);
    sim::NeldDevice::Report sent{};
    const Bytes packet = ReadIdPacket(0x1234);
    std::copy(packet.begin(), packet.end(), sent.begin() + 1);
    EXPECT_EQ(f.device.SetReports()[0], sent);

    Bytes expected(kPacketBytes, 0);
    expected[1] = 0x34;
    expected[2] = 0x12;
    expected[3] = 0x04;
    std::copy(kIdentifier.begin(), kIdentifier.end(), expected.begin() + 9);
    EXPECT_EQ(f.responder.AnswerIn(GetReport(0x0300, kPacketBytes)), expected);
}

TEST(UsbGadget, AnswersAreCutToTheLengthAsked)
{
    Fixture f;
    EXPECT_EQ(f.responder.AnswerIn(GetReport(0x0300, 5)), Bytes(5, 0));
    const Bytes& descriptor = sim::usb_gadget::ReportDescriptor();
    EXPECT_EQ(f.responder.AnswerIn(GetDescriptor(0x22, 0xFF)), descriptor);
    EXPECT_EQ(f.responder.AnswerIn(GetDescriptor(0x22, 4)), Bytes(descriptor.begin(), descriptor.begin() + 4));
    EXPECT_EQ(f.responder.AnswerIn(GetDescriptor(0x21, 0xFF)), sim::usb_gadget::HidClassDescriptor());
}

TEST(UsbGadget, RequestsTheDeviceDoesNotServeAreStalled)
{
    Fixture f;
    EXPECT_FALSE(f.responder.AnswerIn(GetReport(0x0100, kPacketBytes)));  // input report
    EXPECT_FALSE(f.responder.AnswerIn(GetReport(0x0301, kPacketBytes)));  // a report ID it has not
    EXPECT_FALSE(f.responder.AnswerIn(GetDescriptor(0x23, 9)));           // physical descriptor
    EXPECT_FALSE(f.responder.AnswerIn({0xA1, 0x02, 0, 0, 1}));           // GET_IDLE
    EXPECT_FALSE(f.responder.AcceptsOut(SetReport(0x0200, kPacketBytes)));  // output report
    EXPECT_FALSE(f.responder.AcceptsOut(SetReport(0x0300, kPacketBytes + 1)));
    EXPECT_FALSE(f.responder.AcceptsOut({0x21, 0x0B, 0, 0, 0}));         // SET_PROTOCOL
    EXPECT_TRUE(f.responder.AcceptsOut({0x21, 0x0A, 0, 0, 0}));          // SET_IDLE
    EXPECT_EQ(f.device.Reads() + f.device.Writes(), 0u);
}

TEST(UsbGadget, AfterVanishingEveryReportIsStalled)
{
    Fixture f;
    f.device.faults.vanishAfterReports = 2;
    f.responder.TakeOut(SetReport(0x0300, kPacketBytes), ReadIdPacket(2));
    EXPECT_TRUE(f.responder.AnswerIn(GetReport(0x0300, kPacketBytes)));
    EXPECT_FALSE(f.device.Present());
    EXPECT_FALSE(f.responder.AnswerIn(GetReport(0x0300, kPacketBytes)));
    EXPECT_FALSE(f.responder.AcceptsOut(SetReport(0x0300, kPacketBytes)));
}

// The host frames reports by the descriptor: one feature report of 41 bytes
// and no report ID item, so report ID 0 never goes on the wire.
TEST(UsbGadget, ReportDescriptorDeclaresOne41ByteFeatureReportWithoutId)
{
    const Bytes& d = sim::usb_gadget::ReportDescriptor();
    unsigned size = 0, count = 0, featureBits = 0, features = 0;
    bool reportId = false;
    for (std::size_t i = 0; i < d.size();) {
        const std::uint8_t prefix = d[i];
        const std::size_t length = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        ASSERT_LE(i + 1 + length, d.size());
        unsigned value = 0;
        for (std::size_t b = 0; b < length; ++b) value |= static_cast<unsigned>(d[i + 1 + b]) << (8 * b);
        switch (prefix & 0xFC) {
        case 0x74: size = value; break;
        case 0x94: count = value; break;
        case 0x84: reportId = true; break;
        case 0xB0: featureBits += size * count; ++features; break;
        case 0x80: case 0x90: FAIL() << "input or output report"; break;
        default: break;
        }
        i += 1 + length;
    }
    EXPECT_FALSE(reportId);
    EXPECT_EQ(features, 1u);
    EXPECT_EQ(featureBits, kPacketBytes * 8u);
    const Bytes& hid = sim::usb_gadget::HidClassDescriptor();
    EXPECT_EQ(hid[7] | (hid[8] << 8), static_cast<int>(d.size()));
}

// The identifier on the emulated device's command line is 24 hex digits and
// nothing else: a sign or a blank in a pair is no digit.
TEST(UsbGadget, AnIdentifierIsTwentyFourHexDigits)
{
    EXPECT_EQ(sim::usb_gadget::ParseIdentifier("4e454C4400010203a0B1c2D3"), kIdentifier);
    for (const char* refused : {"-1454C4400010203A0B1C2D3", " e454C4400010203A0B1C2D3", "+e454C4400010203A0B1C2D3",
                                "4E454C4400010203A0B1C2D", "4E454C4400010203A0B1C2D3F", "0x454C4400010203A0B1C2D3"})
        EXPECT_EQ(sim::usb_gadget::ParseIdentifier(refused), std::nullopt) << refused;
}

}  // namespace
