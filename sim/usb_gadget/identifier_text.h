// The device identifier as the emulated device's command line gives it: 24
// hex digits, two a byte, first byte first.
#pragma once

#include <optional>
#include <string>

#include "sim/neld_device.h"

namespace usb_gadget {

// Nothing for any other text, signs and blanks included.
std::optional<device_model::Identifier> ParseIdentifier(const std::string& text);

}  // namespace usb_gadget
