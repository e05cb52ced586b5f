// What the emulated NELD device tells the USB host about itself: its HID
// report descriptor, its HID class descriptor, and the FunctionFS blobs that
// describe its one interface (an interrupt IN endpoint, as usbhid requires).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/neld_identity.h"
#include "sim/device/neld_device.h"

namespace sim::usb_gadget {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint16_t kVendorId = platform::NELD_VENDOR_ID;
inline constexpr std::uint16_t kProductId = platform::NELD_PRODUCT_ID;
// The host joins them with one space into the identity it looks for.
inline constexpr const char* kManufacturer = platform::NELD_MANUFACTURER;
inline constexpr const char* kProduct = platform::NELD_PRODUCT;

inline constexpr std::uint8_t kDescriptorTypeHid = 0x21;
inline constexpr std::uint8_t kDescriptorTypeReport = 0x22;
// The report has no ID, so the host's HID stack moves only the packet; the
// model speaks in reports with ID 0 in front.
inline constexpr std::uint8_t kFeatureReportBytes = sim::NeldDevice::kReportSize - 1;

// One vendor-defined feature report of 41 bytes, without a report ID.
const Bytes& ReportDescriptor();
const Bytes& HidClassDescriptor();

// The FunctionFS descriptor blob (full and high speed) and an empty string table.
Bytes FunctionFsDescriptors();
Bytes FunctionFsStrings();

}  // namespace sim::usb_gadget
