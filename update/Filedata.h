// The update image: its file layout, the one buffer that holds the loaded
// image, and the loading of a chosen file into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "protocol/packet.h"

inline constexpr std::size_t IMAGE_BUFFER_SIZE = 130000;
inline constexpr std::size_t IMAGE_HEADER_SIZE = 32;
inline constexpr std::size_t BLOCK_RECORD_SIZE = 35;
// The bounds of a well-formed image: a header and one record, and as many
// whole records as the buffer holds.
inline constexpr std::size_t SMALLEST_IMAGE_SIZE = IMAGE_HEADER_SIZE + BLOCK_RECORD_SIZE;
inline constexpr std::size_t LARGEST_IMAGE_SIZE =
    IMAGE_HEADER_SIZE + BLOCK_RECORD_SIZE * ((IMAGE_BUFFER_SIZE - IMAGE_HEADER_SIZE) / BLOCK_RECORD_SIZE);

struct ImageHeader {
    std::uint8_t headerData[HEADER_DATA_SIZE];  // sent with the header command
    std::uint8_t unused[IMAGE_HEADER_SIZE - HEADER_DATA_SIZE];
};

struct BlockRecord {
    std::uint8_t flags;  // reaches the device only for the last record of a group
    std::uint8_t param1;
    std::uint8_t param2;
    std::uint8_t data[BLOCK_DATA_SIZE];
};

static_assert(sizeof(ImageHeader) == IMAGE_HEADER_SIZE);
static_assert(sizeof(BlockRecord) == BLOCK_RECORD_SIZE);
static_assert(LARGEST_IMAGE_SIZE == 129987, "3713 records fit, a 3714th would not");

// The window's image: zero at start and never cleared, so a shorter image
// leaves the tail of a longer one in place.
extern std::uint8_t imageBuffer[IMAGE_BUFFER_SIZE];
extern std::uint32_t imageLength;

// An image as a run sends it: `length` bytes from `bytes`.
struct UpdateImage {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
};

// What the latest successful LoadImage loaded: imageBuffer's first imageLength bytes.
UpdateImage LoadedImage();

// Reads at most IMAGE_BUFFER_SIZE bytes of the named file in one read. True
// when the file could be opened and read (0 bytes included); false, for a file
// that cannot be opened or a read that fails, changes nothing.
bool LoadImage(const std::u16string& fileName);

// Every byte of a file, in order, as it is read.
using FileBytesSink = std::function<void(const std::uint8_t* bytes, std::size_t length)>;

// A load into `image`, a caller's own, instead of imageBuffer, that tells the
// whole file's size and hands its bytes to `sink`. A file that the system
// says is longer than the buffer is not read past it (it is refused for its
// length alone): `fileSize` is then the size the open saw, and `sink` had
// only the buffer's worth. Otherwise it reads on to the end of the file, from
// the same open, so `fileSize` and the bytes given to `sink` are the whole
// file's. What is loaded is only the first IMAGE_BUFFER_SIZE bytes. On
// failure nothing is changed and `problem` says why, where the system told.
bool ReadImage(const std::filesystem::path& fileName, std::vector<std::uint8_t>& image, std::uint64_t& fileSize,
               const FileBytesSink& sink, std::string& problem);
