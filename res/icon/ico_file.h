// Wraps 32-bit pictures as a complete .ico file: the icon directory with an
// entry a picture, then for each its BITMAPINFOHEADER, the colour pixels
// bottom row first in BGRA order, and the 1-bit AND mask that marks the
// transparent pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "res/icon/icon_image.h"

namespace res {

inline constexpr std::size_t ICO_DIRECTORY_BYTES = 6;
inline constexpr std::size_t ICO_ENTRY_BYTES = 16;
inline constexpr std::size_t ICO_IMAGE_OFFSET = ICO_DIRECTORY_BYTES + ICO_ENTRY_BYTES;
inline constexpr std::size_t BITMAP_HEADER_BYTES = 40;

// Bytes of one AND-mask row: one bit a pixel, padded to whole 32-bit words.
std::size_t MaskRowBytes(int width);

std::vector<std::uint8_t> EncodeIco(const std::vector<IconImage>& images);
std::vector<std::uint8_t> EncodeIco(const IconImage& image);

}  // namespace res
