// A square 32-bit picture, top row first, the form the icon is drawn in.
#pragma once

#include <cstdint>
#include <vector>

namespace res {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;  // 0 is fully transparent
};

struct IconImage {
    int size = 0;  // width and height in pixels
    std::vector<Rgba> pixels;  // size * size, row by row from the top

    explicit IconImage(int side) : size(side), pixels(static_cast<std::size_t>(side) * side) {}
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * size + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * size + x]; }
};

}  // namespace res
