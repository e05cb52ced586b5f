#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "res/icon/chip_picture.h"
#include "res/icon/ico_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(IcoFile, TwoByTwoPictureLaysOutBottomRowFirstInBgraWithItsMask)
{
    res::IconImage image(2);
    image.at(0, 0) = {0x11, 0x12, 0x13, 0xFF};  // top left
    image.at(1, 0) = {0x21, 0x22, 0x23, 0x00};  // top right, transparent
    image.at(0, 1) = {0x31, 0x32, 0x33, 0x00};  // bottom left, transparent
    image.at(1, 1) = {0x41, 0x42, 0x43, 0x80};  // bottom right

    const Bytes expected = {
        0, 0, 1, 0, 1, 0,                          // directory: reserved, icon, one image
        2, 2, 0, 0, 1, 0, 32, 0, 64, 0, 0, 0, 22, 0, 0, 0,  // entry: 2 x 2, 32 bpp, 64 bytes at 22
        40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0,   // header: 2 wide, 4 high (with mask)
        0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x33, 0x32, 0x31, 0x00, 0x43, 0x42, 0x41, 0x80,  // bottom row
        0x13, 0x12, 0x11, 0xFF, 0x23, 0x22, 0x21, 0x00,  // top row
        0x80, 0, 0, 0,                              // mask, bottom row: left pixel transparent
        0x40, 0, 0, 0,                              // mask, top row: right pixel transparent
    };
    EXPECT_EQ(res::EncodeIco(image), expected);
}

// Several pictures: one entry each, in order, each pointing at its image
// just after the one before; a side of 256 is written as 0. Each image is
// laid out as it is alone.
TEST(IcoFile, ManyPicturesHaveAnEntryEachAndTheirImagesInOrder)
{
    const std::vector<res::IconImage> images = {res::IconImage(2), res::IconImage(256)};
    const Bytes file = res::EncodeIco(images);
    const std::size_t small = 40 + 2 * 2 * 4 + 4 * 2;
    const std::size_t large = 40 + 256 * 256 * 4 + 32 * 256;
    ASSERT_EQ(file.size(), 6 + 2 * 16 + small + large);
    const Bytes directory(file.begin(), file.begin() + 38);
    const auto le32 = [](std::size_t v) {
        return Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                     static_cast<std::uint8_t>(v >> 24)};
    };
    Bytes expected = {0, 0, 1, 0, 2, 0, 2, 2, 0, 0, 1, 0, 32, 0};
    for (const Bytes& part : {le32(small), le32(38), Bytes{0, 0, 0, 0, 1, 0, 32, 0}, le32(large), le32(38 + small)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(directory, expected);
    for (std::size_t i = 0, at = 38; i < images.size(); at += i == 0 ? small : large, ++i) {
        const Bytes alone = res::EncodeIco(images[i]);
        EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                        file.begin() + static_cast<std::ptrdiff_t>(at + alone.size() - res::ICO_IMAGE_OFFSET)),
                  Bytes(alone.begin() + res::ICO_IMAGE_OFFSET, alone.end()))
            << "image " << i;
    }
}

TEST(IcoFile, MaskRowsArePaddedToWholeWords)
{
    EXPECT_EQ(res::MaskRowBytes(1), 4u);
    EXPECT_EQ(res::MaskRowBytes(32), 4u);
    EXPECT_EQ(res::MaskRowBytes(33), 8u);
    EXPECT_EQ(res::MaskRowBytes(77), 12u);
}

TEST(MainIcon, IsOne77PixelImageOf32BitsIn24702Bytes)
{
    const Bytes file = res::EncodeIco(res::DrawChipPicture());
    ASSERT_EQ(file.size(), 24702u);  // 6 + 16 + 40 + 77 * 77 * 4 + 12 * 77
    const Bytes head(file.begin(), file.begin() + 62);
    const Bytes expected = {
        0, 0, 1, 0, 1, 0,
        77, 77, 0, 0, 1, 0, 32, 0, 0x68, 0x60, 0, 0, 22, 0, 0, 0,  // 24680 bytes at 22
        40, 0, 0, 0, 77, 0, 0, 0, 154, 0, 0, 0, 1, 0, 32, 0,
        0, 0, 0, 0, 0x40, 0x60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 24640 bytes
    };
    EXPECT_EQ(head, expected);
}

TEST(MainIcon, ShowsAnOpaqueChipOnATransparentGround)
{
    const res::IconImage picture = res::DrawChipPicture();
    const int last = res::MAIN_ICON_SIZE - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
        EXPECT_EQ(picture.at(x, y).a, 0) << x << "," << y;
    const res::Rgba centre = picture.at(res::MAIN_ICON_SIZE / 2, res::MAIN_ICON_SIZE / 2);
    EXPECT_EQ(centre.a, 0xFF);
    // The letter stands out from the body around it.
    const res::Rgba body = picture.at(res::MAIN_ICON_SIZE / 2, 16);
    EXPECT_EQ(body.a, 0xFF);
    EXPECT_NE(centre.r, body.r);
}

}  // namespace
