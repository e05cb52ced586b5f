// The device identifier as the emulated device's command line gives it: 24
// hex digits, two a byte, first byte first.
#pragma once

#include <optional>
#include <string>

#include "sim/device/neld_device.h"

namespace sim::usb_gadget {

// Nothing for any other text, signs and blanks included.
std::optional<sim::Identifier> ParseIdentifier(const std::string& text);

}  // namespace sim::usb_gadget
