#include "res/icon/ico_file.h"

namespace res {
namespace {

constexpr std::uint16_t kIconResourceType = 1;
constexpr std::uint16_t kBitsPerPixel = 32;
constexpr std::size_t kBytesPerPixel = kBitsPerPixel / 8;
constexpr int kLargestByteSize = 255;  // sizes above this are written as 0

// Keeps a reference to the caller's vector, which must outlive it. Wider values go out low byte
// first whatever the host's byte order: 0x1234 becomes 34 12.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(v & 0xFF));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }

private:
    std::vector<std::uint8_t>& out_;
};

std::size_t ImageBytes(int side)
{
    const std::size_t pixelBytes = static_cast<std::size_t>(side) * side * kBytesPerPixel;
    return BITMAP_HEADER_BYTES + pixelBytes + MaskRowBytes(side) * side;
}

void WriteEntry(Writer& w, int side, std::size_t offset)
{
    const std::uint8_t entrySide = side > kLargestByteSize ? 0 : static_cast<std::uint8_t>(side);
    w.U8(entrySide);
    w.U8(entrySide);
    w.U8(0);  // no palette
    w.U8(0);  // reserved
    w.U16(1);  // planes
    w.U16(kBitsPerPixel);
    w.U32(static_cast<std::uint32_t>(ImageBytes(side)));
    w.U32(static_cast<std::uint32_t>(offset));
}

void WriteImage(Writer& w, const IconImage& image)
{
    const int side = image.size;
    w.U32(static_cast<std::uint32_t>(BITMAP_HEADER_BYTES));
    w.U32(static_cast<std::uint32_t>(side));
    w.U32(static_cast<std::uint32_t>(2 * side));  // colour pixels and mask, stacked
    w.U16(1);  // planes
    w.U16(kBitsPerPixel);
    w.U32(0);  // BI_RGB
    w.U32(static_cast<std::uint32_t>(ImageBytes(side) - BITMAP_HEADER_BYTES));
    w.U32(0);  // no preferred resolution
    w.U32(0);
    w.U32(0);  // no palette
    w.U32(0);

    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const Rgba& p = image.at(x, y);
            w.U8(p.b);
            w.U8(p.g);
            w.U8(p.r);
            w.U8(p.a);
        }
    }
    // Older systems ignore the alpha channel and cut the shape out with this.
    for (int y = side - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(MaskRowBytes(side), 0);
        for (int x = 0; x < side; ++x)
            if (image.at(x, y).a == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        for (const std::uint8_t byte : row) w.U8(byte);
    }
}

}  // namespace

// The division has to come before the multiplication, as it does the rounding up: 77 pixels give
// 108 / 32 = 3 words, so 12 bytes.
std::size_t MaskRowBytes(int width) { return (static_cast<std::size_t>(width) + 31) / 32 * 4; }

std::vector<std::uint8_t> EncodeIco(const std::vector<IconImage>& images)
{
    std::vector<std::uint8_t> file;
    Writer w(file);
    w.U16(0);  // reserved
    w.U16(kIconResourceType);
    w.U16(static_cast<std::uint16_t>(images.size()));
    std::size_t offset = ICO_DIRECTORY_BYTES + ICO_ENTRY_BYTES * images.size();
    for (const IconImage& image : images) {
        WriteEntry(w, image.size, offset);
        offset += ImageBytes(image.size);
    }
    for (const IconImage& image : images) WriteImage(w, image);
    return file;
}

std::vector<std::uint8_t> EncodeIco(const IconImage& image) { return EncodeIco(std::vector<IconImage>{image}); }

}  // namespace res
