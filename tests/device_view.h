// What of an image the device can know, for comparing the image a simulated
// device reassembled with the file that was sent.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "update/Filedata.h"
#include "update/update_sequencer.h"

namespace test {

// The image as the device can know it: header bytes 10..31 and the flags of
// records that do not end a group never reach it.
inline std::vector<std::uint8_t> AsDeviceSeesIt(std::vector<std::uint8_t> image)
{
    std::fill(image.begin() + HEADER_DATA_SIZE, image.begin() + IMAGE_HEADER_SIZE, 0);
    const std::size_t records = (image.size() - IMAGE_HEADER_SIZE) / BLOCK_RECORD_SIZE;
    for (std::size_t i = 0; i < records; ++i) {
        const bool endsGroup = (i + 1) % GROUP_MAX_BLOCKS == 0 || i + 1 == records;
        if (!endsGroup) image[IMAGE_HEADER_SIZE + i * BLOCK_RECORD_SIZE] = 0;
    }
    return image;
}

}  // namespace test
