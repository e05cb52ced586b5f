// The process-wide state of the core put back to how a fresh start leaves it,
// so that each test or fuzz input runs as if in a new process.
#pragma once

#include <cstring>
#include <vector>

#include "protocol/Usb_trans.h"
#include "update/Filedata.h"

namespace test {

inline void ResetProtocolState()
{
    outPacket = {};
    inPacket = {};
    sequenceCounter = 1;
    DefaultChannel().RestrictTo({});
}

inline void ResetImageState()
{
    std::memset(imageBuffer, 0, sizeof imageBuffer);
    imageLength = 0;
}

// Puts an image into the buffer as a load would leave it.
inline void PlaceImage(const std::vector<std::uint8_t>& image)
{
    if (!image.empty()) std::memcpy(imageBuffer, image.data(), image.size());
    imageLength = static_cast<std::uint32_t>(image.size());
}

}  // namespace test
