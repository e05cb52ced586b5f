// The window's process-wide state: its packets, counter and default channel,
// and its image buffer, as the window's tests set them up.
#pragma once

#include <cstring>
#include <vector>

#include "protocol/Usb_trans.h"
#include "update/Filedata.h"

namespace test {

// The window's packets and counter as a new process has them, and its
// default channel over `library` with no narrowing, for the life of a scope;
// afterwards what the scope found is back. The window is written against
// these process-wide names, so its tests are the ones that need this.
class WindowProcessScope {
public:
    explicit WindowProcessScope(NeldHidLibrary* library)
        : out_(outPacket), in_(inPacket), counter_(sequenceCounter), library_(DefaultChannel().Library()),
          restriction_(DefaultChannel().Restriction())
    {
        outPacket = {};
        inPacket = {};
        sequenceCounter = 1;
        DefaultChannel().Bind(library);
        DefaultChannel().RestrictTo({});
    }
    ~WindowProcessScope()
    {
        outPacket = out_;
        inPacket = in_;
        sequenceCounter = counter_;
        DefaultChannel().Bind(library_);
        DefaultChannel().RestrictTo(restriction_);
    }
    WindowProcessScope(const WindowProcessScope&) = delete;
    WindowProcessScope& operator=(const WindowProcessScope&) = delete;

private:
    DataUSB_t out_;
    DataUSB_t in_;
    std::uint16_t counter_;
    NeldHidLibrary* library_;
    std::string restriction_;
};

inline void ResetImageState()
{
    std::memset(imageBuffer, 0, sizeof imageBuffer);
    imageLength = 0;
}

// Puts an image into the window's buffer as a load would leave it.
inline void PlaceImage(const std::vector<std::uint8_t>& image)
{
    if (!image.empty()) std::memcpy(imageBuffer, image.data(), image.size());
    imageLength = static_cast<std::uint32_t>(image.size());
}

}  // namespace test
