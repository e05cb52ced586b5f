// Writes the main icon file the resource script embeds: make_main_icon OUT.ico
#include <cstdio>
#include <vector>

#include "res/icon/chip_picture.h"
#include "res/icon/ico_file.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_main_icon OUT.ico\n");
        return 2;
    }
    const std::vector<std::uint8_t> file = res::EncodeIco(res::DrawChipPicture());
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
