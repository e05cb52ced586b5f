#include "sim/usb_gadget/hid_descriptors.h"

#include <linux/usb/functionfs.h>

namespace sim::usb_gadget {
namespace {

constexpr std::uint8_t kDescriptorTypeInterface = 0x04;
constexpr std::uint8_t kDescriptorTypeEndpoint = 0x05;
constexpr std::uint8_t kInterfaceClassHid = 0x03;
constexpr std::uint8_t kInterfaceLength = 9;
constexpr std::uint8_t kEndpointLength = 7;
constexpr std::uint8_t kHidDescriptorLength = 9;
constexpr std::uint8_t kEndpointOneIn = 0x81;
constexpr std::uint8_t kTransferInterrupt = 0x03;
constexpr std::uint16_t kInterruptPacketSize = 64;
// 10 ms at full speed; 2^(4-1) microframes = 1 ms at high speed.
constexpr std::uint8_t kFullSpeedInterval = 10;
constexpr std::uint8_t kHighSpeedInterval = 4;
constexpr std::uint16_t kHidVersion = 0x0111;
// Interface, HID class and endpoint: the three that PutInterfaceSet appends. Adding one there
// means raising this count, which the header states for both speeds.
constexpr std::uint32_t kDescriptorsPerSpeed = 3;
constexpr std::size_t kHeaderWords = 5;  // magic, length, flags, fs_count, hs_count
constexpr std::size_t kStringsHeaderWords = 4;  // magic, length, str_count, lang_count

void PutLe16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Lowest byte first: 0x12345678 goes out as 78 56 34 12.
void PutLe32(Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutInterfaceSet(Bytes& out, std::uint8_t interval)
{
    const Bytes& hid = HidClassDescriptor();
    // After length and type: interface number 0, alternate setting 0, one endpoint, the HID class,
    // then no subclass, no protocol and no string.
    out.insert(out.end(), {kInterfaceLength, kDescriptorTypeInterface, 0, 0, 1, kInterfaceClassHid, 0, 0, 0});
    out.insert(out.end(), hid.begin(), hid.end());
    out.insert(out.end(), {kEndpointLength, kDescriptorTypeEndpoint, kEndpointOneIn, kTransferInterrupt});
    PutLe16(out, kInterruptPacketSize);
    out.push_back(interval);
}

}  // namespace

// Built on first use and kept until the program ends, so callers may hold the reference.
const Bytes& ReportDescriptor()
{
    static const Bytes descriptor = {
        0x06, 0x00, 0xFF,  // usage page: vendor defined
        0x09, 0x01,        // usage 1
        0xA1, 0x01,        // collection: application
        0x09, 0x01,        //   usage 1
        0x15, 0x00,        //   logical minimum 0
        0x26, 0xFF, 0x00,  //   logical maximum 255
        0x75, 0x08,        //   report size: 8 bits
        0x95, kFeatureReportBytes,
        0xB1, 0x02,        //   feature: data, variable, absolute
        0xC0,              // end collection
    };
    return descriptor;
}

const Bytes& HidClassDescriptor()
{
    static const Bytes descriptor = [] {
        Bytes out = {kHidDescriptorLength, kDescriptorTypeHid};
        PutLe16(out, kHidVersion);
        // Country code 0 and one subordinate descriptor, the report descriptor, whose size
        // follows: 21 bytes, sent as 15 00. That brings the whole to the 9 bytes announced in
        // front.
        out.insert(out.end(), {0, 1, kDescriptorTypeReport});
        PutLe16(out, static_cast<std::uint16_t>(ReportDescriptor().size()));
        return out;
    }();
    return descriptor;
}

Bytes FunctionFsDescriptors()
{
    Bytes body;
    PutInterfaceSet(body, kFullSpeedInterval);
    PutInterfaceSet(body, kHighSpeedInterval);
    Bytes out;
    PutLe32(out, FUNCTIONFS_DESCRIPTORS_MAGIC_V2);
    // The length includes the header itself: 5 words are 20 bytes, each set is 9 + 9 + 7 = 25, so
    // 70 in all.
    PutLe32(out, static_cast<std::uint32_t>(kHeaderWords * 4 + body.size()));
    PutLe32(out, FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_HAS_HS_DESC);
    PutLe32(out, kDescriptorsPerSpeed);
    PutLe32(out, kDescriptorsPerSpeed);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes FunctionFsStrings()
{
    Bytes out;
    PutLe32(out, FUNCTIONFS_STRINGS_MAGIC);
    PutLe32(out, kStringsHeaderWords * 4);
    // No strings and no languages, so the table is just its 16-byte header.
    PutLe32(out, 0);
    PutLe32(out, 0);
    return out;
}

}  // namespace sim::usb_gadget
