// neld_device_view IMAGE: writes what of a well-formed image the device can
// know, so the rig compares it with the image the emulated device reassembled.
#include <cstdio>
#include <fstream>
#include <vector>

#include "device_view.h"
#include "update/image_shape.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: neld_device_view IMAGE\n");
        return 64;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> image(LARGEST_IMAGE_SIZE + 1);
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    image.resize(static_cast<std::size_t>(in.gcount()));
    if (!in.eof() || image.size() < SMALLEST_IMAGE_SIZE ||
        ShapeOf(static_cast<std::uint32_t>(image.size())).fault != ImageFault::None) {
        std::fprintf(stderr, "neld_device_view: %s is not a well-formed image\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> view = test::AsDeviceSeesIt(image);
    return std::fwrite(view.data(), 1, view.size(), stdout) == view.size() ? 0 : 1;
}
