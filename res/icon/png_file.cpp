/*
 * Turns a picture into a PNG file held in memory. EncodePng writes the signature and then three
 * chunks in the order the format demands: the header, the compressed pixels and the empty end
 * marker. The pixels pass through Scanlines, which lays them out as raw rows, and Deflate, which
 * packs them in one go, so the raw and packed copies both exist for a while.
 */
#include "res/icon/png_file.h"

#include <zlib.h>

#include <iterator>
#include <stdexcept>
#include <string>

namespace res {
namespace {

constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgba = 6;
constexpr std::uint8_t kFilterNone = 0;
constexpr std::size_t kBytesPerPixel = 4;

// PNG numbers are big-endian, hence the highest byte first.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk is its length, its type, its data, and a CRC over type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data)
{
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    // An index and not a pointer, because the inserts below may move the vector's storage.
    const std::size_t typeAt = out.size();
    // The array's fifth char is the terminating null, which must not reach the file.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The inner call yields the CRC's start value. The length field stays out of the sum, so IEND,
    // with no data, is summed over its 4 type bytes.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> Header(const IconImage& image)
{
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(image.size));
    PutU32(header, static_cast<std::uint32_t>(image.size));
    header.insert(header.end(), {kBitDepth, kColourTypeRgba, 0, 0, 0});  // deflate, adaptive filters, no interlace
    return header;
}

std::vector<std::uint8_t> Scanlines(const IconImage& image)
{
    std::vector<std::uint8_t> raw;
    // Each row is one filter byte plus 4 bytes a pixel: a side of 48 needs 48 * 193 = 9264 bytes.
    raw.reserve(static_cast<std::size_t>(image.size) * (1 + image.size * kBytesPerPixel));
    for (int y = 0; y < image.size; ++y) {
        raw.push_back(kFilterNone);
        for (int x = 0; x < image.size; ++x) {
            const Rgba& p = image.at(x, y);
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    return raw;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw)
{
    // The worst-case size goes in as the buffer's capacity; compress2 replaces it with the length
    // really used, to which the vector is then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not compress the picture");
    packed.resize(size);
    return packed;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const IconImage& image)
{
    std::vector<std::uint8_t> file(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE));
    PutChunk(file, "IHDR", Header(image));
    PutChunk(file, "IDAT", Deflate(Scanlines(image)));
    PutChunk(file, "IEND", {});
    return file;
}

}  // namespace res
