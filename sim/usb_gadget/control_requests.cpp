#include "sim/usb_gadget/control_requests.h"

#include <algorithm>

namespace sim::usb_gadget {
namespace {

constexpr std::uint8_t kStandardInterfaceIn = 0x81;
constexpr std::uint8_t kClassInterfaceIn = 0xA1;
constexpr std::uint8_t kClassInterfaceOut = 0x21;
constexpr std::uint8_t kGetDescriptor = 0x06;
constexpr std::uint8_t kGetReport = 0x01;
constexpr std::uint8_t kSetReport = 0x09;
constexpr std::uint8_t kSetIdle = 0x0A;
constexpr std::uint8_t kReportTypeFeature = 0x03;

std::uint8_t High(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }
std::uint8_t Low(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// The value field carries the report type in its high byte and the report ID in its low byte, so
// 0x0300 alone passes: a feature report without an ID.
bool IsFeatureReport(const SetupPacket& setup) { return High(setup.value) == kReportTypeFeature && Low(setup.value) == 0; }

Bytes Truncated(const Bytes& bytes, std::uint16_t length)
{
    return Bytes(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), length));
}

std::uint16_t LittleEndian(std::uint8_t low, std::uint8_t high)
{
    return static_cast<std::uint16_t>(low | (high << 8));
}

}  // namespace

SetupPacket SetupFromBytes(const std::uint8_t (&raw)[SETUP_PACKET_BYTES])
{
    SetupPacket setup;
    setup.requestType = raw[0];
    setup.request = raw[1];
    setup.value = LittleEndian(raw[2], raw[3]);
    setup.index = LittleEndian(raw[4], raw[5]);
    setup.length = LittleEndian(raw[6], raw[7]);
    return setup;
}

std::optional<Bytes> ControlResponder::AnswerIn(const SetupPacket& setup)
{
    if (setup.requestType == kStandardInterfaceIn && setup.request == kGetDescriptor) {
        if (High(setup.value) == kDescriptorTypeReport) return Truncated(ReportDescriptor(), setup.length);
        if (High(setup.value) == kDescriptorTypeHid) return Truncated(HidClassDescriptor(), setup.length);
        return std::nullopt;
    }
    if (setup.requestType == kClassInterfaceIn && setup.request == kGetReport && IsFeatureReport(setup)) {
        sim::NeldDevice::Report report{};
        if (!device_.GetFeature(report.data(), report.size())) return std::nullopt;
        return Truncated(Bytes(report.begin() + 1, report.end()), setup.length);
    }
    return std::nullopt;
}

bool ControlResponder::AcceptsOut(const SetupPacket& setup) const
{
    if (setup.requestType != kClassInterfaceOut) return false;
    // Acknowledged without effect, since TakeOut passes over everything but SET_REPORT.
    if (setup.request == kSetIdle) return true;
    return setup.request == kSetReport && IsFeatureReport(setup) && setup.length == kFeatureReportBytes &&
           device_.Present();
}

void ControlResponder::TakeOut(const SetupPacket& setup, const Bytes& data)
{
    if (setup.request != kSetReport || data.size() != kFeatureReportBytes) return;
    sim::NeldDevice::Report report{};
    std::copy(data.begin(), data.end(), report.begin() + 1);
    device_.SetFeature(report.data(), report.size());
}

}  // namespace sim::usb_gadget
