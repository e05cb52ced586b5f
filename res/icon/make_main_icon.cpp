// Writes an icon file for the resource scripts: make_main_icon OUT.ico
// (the main icon, the picture at its own size) or make_main_icon OUT.ico
// SIDE... (the picture scaled to each side, one image a side).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "res/icon/chip_picture.h"
#include "res/icon/ico_file.h"
#include "res/icon/scaled_picture.h"
#include "res/icon/write_file.h"

namespace {
constexpr long kLargestSide = 256;  // what an icon directory entry can say
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_main_icon OUT.ico [SIDE...] (SIDE 1 to %ld)\n", kLargestSide);
        return 2;
    }
    const res::IconImage picture = res::DrawChipPicture();
    if (argc == 2) return res::WriteGeneratedFile(argv[1], res::EncodeIco(picture));
    std::vector<res::IconImage> images;
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long side = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || side < 1 || side > kLargestSide) {
            std::fprintf(stderr, "make_main_icon: %s is no side from 1 to %ld\n", argv[i], kLargestSide);
            return 2;
        }
        images.push_back(res::ScalePicture(picture, static_cast<int>(side)));
    }
    return res::WriteGeneratedFile(argv[1], res::EncodeIco(images));
}
