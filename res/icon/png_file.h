// Writes one 32-bit picture as a PNG file: 8-bit RGBA, no interlace, the rows
// deflated by zlib with no filter.
#pragma once

#include <cstdint>
#include <vector>

#include "res/icon/icon_image.h"

namespace res {

inline constexpr std::uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::vector<std::uint8_t> EncodePng(const IconImage& image);

}  // namespace res
