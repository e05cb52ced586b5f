#include "sample/sample_image.h"

#include "update/Filedata.h"

namespace sample {

std::vector<std::uint8_t> MakeImage(std::uint32_t records)
{
    std::vector<std::uint8_t> image(IMAGE_HEADER_SIZE + BLOCK_RECORD_SIZE * records);
    // A small linear congruential sequence: the same bytes on every run and platform.
    std::uint32_t state = 0x4E454C44u;
    for (std::uint8_t& byte : image) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return image;
}

}  // namespace sample
