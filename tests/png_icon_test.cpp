/*
 * Checks the icon PNG encoder against the file format and the picture scaler against averages
 * worked out by hand. The encoder test cuts the file into chunks, recomputes each checksum with
 * zlib and inflates the pixel data to compare it with the expected rows. The scaler tests cover
 * the unchanged size, weighting by alpha and weighting by covered area.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "res/icon/chip_picture.h"
#include "res/icon/png_file.h"
#include "res/icon/scaled_picture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Chunk {
    std::string type;
    Bytes data;
    std::uint32_t crc = 0;
};

std::uint32_t BigEndian(const Bytes& bytes, std::size_t at)
{
    // The first byte is cast before its shift because it would otherwise be promoted to int, where
    // a value of 0x80 or more does not fit after moving 24 bits. The caller must leave four
    // readable bytes from `at`.
    return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

// Splits a PNG file into its chunks, the way a reader walks it.
std::vector<Chunk> Chunks(const Bytes& file)
{
    std::vector<Chunk> chunks;
    // A chunk has 12 bytes besides its data: length, type and CRC, four each. A 13-byte IHDR at
    // offset 8 therefore puts the next chunk at 8 + 12 + 13 = 33.
    for (std::size_t at = sizeof res::PNG_SIGNATURE; at + 12 <= file.size();) {
        const std::uint32_t length = BigEndian(file, at);
        Chunk chunk;
        chunk.type.assign(file.begin() + at + 4, file.begin() + at + 8);
        chunk.data.assign(file.begin() + at + 8, file.begin() + at + 8 + length);
        chunk.crc = BigEndian(file, at + 8 + length);
        chunks.push_back(chunk);
        at += 12 + length;
    }
    return chunks;
}

std::uint32_t Crc(const Chunk& chunk)
{
    // A PNG chunk's CRC covers the type and the data but not the length field.
    Bytes covered(chunk.type.begin(), chunk.type.end());
    covered.insert(covered.end(), chunk.data.begin(), chunk.data.end());
    return static_cast<std::uint32_t>(crc32(0L, covered.data(), static_cast<uInt>(covered.size())));
}

Bytes Inflate(const Bytes& packed, std::size_t expectedSize)
{
    // The spare byte exposes output that is too long: with 18 bytes expected, a 19-byte result
    // keeps its size and fails the caller's comparison, and anything longer makes uncompress
    // return an error.
    Bytes raw(expectedSize + 1);
    uLongf size = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    raw.resize(size);
    return raw;
}

TEST(PngFile, TwoByTwoPictureIsHeaderDeflatedUnfilteredRgbaRowsAndEnd)
{
    res::IconImage image(2);
    image.at(0, 0) = {0x11, 0x12, 0x13, 0xFF};
    image.at(1, 0) = {0x21, 0x22, 0x23, 0x00};
    image.at(0, 1) = {0x31, 0x32, 0x33, 0x80};
    image.at(1, 1) = {0x41, 0x42, 0x43, 0x01};
    const Bytes file = res::EncodePng(image);

    const Bytes signature(file.begin(), file.begin() + 8);
    EXPECT_EQ(signature, (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    const std::vector<Chunk> chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[0].data, (Bytes{0, 0, 0, 2, 0, 0, 0, 2, 8, 6, 0, 0, 0}));  // 2 x 2, 8-bit RGBA
    EXPECT_EQ(chunks[1].type, "IDAT");
    // Each row is one filter byte and two pixels of four bytes, so the two rows take 18 bytes.
    const Bytes rows = {
        0, 0x11, 0x12, 0x13, 0xFF, 0x21, 0x22, 0x23, 0x00,  // no filter, top row
        0, 0x31, 0x32, 0x33, 0x80, 0x41, 0x42, 0x43, 0x01,
    };
    EXPECT_EQ(Inflate(chunks[1].data, rows.size()), rows);
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());
    EXPECT_EQ(chunks[2].crc, 0xAE426082u);  // the CRC every PNG ends with
    for (const Chunk& chunk : chunks) EXPECT_EQ(chunk.crc, Crc(chunk)) << chunk.type;
    const Bytes tail(file.end() - 12, file.end());
    EXPECT_EQ(tail, (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

TEST(ScaledPicture, AtItsOwnSizeIsThePictureItself)
{
    const res::IconImage picture = res::DrawChipPicture();
    // Scaling to the picture's own size must not round or blend anything, so every channel is
    // compared exactly.
    const res::IconImage same = res::ScalePicture(picture, res::MAIN_ICON_SIZE);
    for (int y = 0; y < res::MAIN_ICON_SIZE; ++y) {
        for (int x = 0; x < res::MAIN_ICON_SIZE; ++x) {
            const res::Rgba& a = picture.at(x, y);
            const res::Rgba& b = same.at(x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << x << "," << y;
        }
    }
}

TEST(ScaledPicture, TransparentPixelsLendTheirNeighboursNoColour)
{
    res::IconImage image(2);
    image.at(0, 0) = {255, 0, 0, 255};
    image.at(1, 0) = {0, 0, 255, 255};
    image.at(0, 1) = {0, 255, 0, 0};  // transparent green
    image.at(1, 1) = {0, 0, 0, 0};
    const res::Rgba p = res::ScalePicture(image, 1).at(0, 0);
    // Colour is weighted by alpha: red is 255 * 255 / (255 + 255) = 127.5, rounded to 128. A plain
    // average over the four pixels would give 64 and let green in. Alpha itself is averaged over
    // all four: 510 / 4 = 127.5, again 128.
    EXPECT_EQ(p.r, 128);  // half red, half blue, no green at all
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 128);
    EXPECT_EQ(p.a, 128);  // half covered
}

TEST(ScaledPicture, NewPixelsWeighTheSourcePixelsByTheAreaTheyCover)
{
    // Three columns into two: each new pixel covers one and a half old ones.
    res::IconImage image(3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // The columns are 0, 90 and 180 and all rows are alike, so only the horizontal weights
            // affect the result.
            const auto grey = static_cast<std::uint8_t>(90 * x);
            image.at(x, y) = {grey, grey, grey, 255};
        }
    const res::IconImage scaled = res::ScalePicture(image, 2);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(scaled.at(0, y).r, 30);   // (0 + 90 / 2) / 1.5
        EXPECT_EQ(scaled.at(1, y).r, 150);  // (90 / 2 + 180) / 1.5
        EXPECT_EQ(scaled.at(1, y).a, 255);
    }
}

}  // namespace
