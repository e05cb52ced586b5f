// Writes the main icon file the resource script embeds: make_main_icon OUT.ico
#include <cstdio>

#include "res/icon/chip_picture.h"
#include "res/icon/ico_file.h"
#include "res/icon/write_file.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_main_icon OUT.ico\n");
        return 2;
    }
    return res::WriteGeneratedFile(argv[1], res::EncodeIco(res::DrawChipPicture()));
}
