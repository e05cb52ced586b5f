// Writes the main picture at one size as a PNG for the desktop's icon theme:
// make_png_icon SIDE OUT.png
#include <cstdio>
#include <cstdlib>

#include "res/icon/chip_picture.h"
#include "res/icon/png_file.h"
#include "res/icon/scaled_picture.h"
#include "res/icon/write_file.h"

namespace {
constexpr long kLargestSide = 1024;
}

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long side = argc == 3 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 3 || *end != '\0' || side < 1 || side > kLargestSide) {
        std::fprintf(stderr, "usage: make_png_icon SIDE OUT.png (SIDE 1 to %ld)\n", kLargestSide);
        return 2;
    }
    const res::IconImage picture = res::ScalePicture(res::DrawChipPicture(), static_cast<int>(side));
    return res::WriteGeneratedFile(argv[2], res::EncodePng(picture));
}
