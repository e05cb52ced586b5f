#include "update/Filedata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/open_file.h"

std::uint8_t imageBuffer[IMAGE_BUFFER_SIZE] = {};
std::uint32_t imageLength = 0;

bool LoadImage(const std::u16string& fileName, std::uint64_t& fileSize)
{
    const platform::OpenedFile file = platform::OpenFileForReading(fileName);
    if (file.stream == nullptr) return false;
    // The read lands beside the image: one that fails must leave the image
    // loaded before as it was, as a file that cannot be opened does.
    const std::unique_ptr<std::uint8_t[]> scratch(new std::uint8_t[IMAGE_BUFFER_SIZE]);
    // One read only: a longer file is cut at the buffer's size.
    const std::size_t count = std::fread(scratch.get(), 1, IMAGE_BUFFER_SIZE, file.stream.get());
    if (std::ferror(file.stream.get()) != 0) return false;
    std::memcpy(imageBuffer, scratch.get(), count);
    imageLength = static_cast<std::uint32_t>(count);
    // A read that stopped short met the end of the file, whatever size the
    // open reported; only a full buffer leaves more unread.
    fileSize = count < IMAGE_BUFFER_SIZE ? count : std::max<std::uint64_t>(file.size, count);
    return true;
}

bool LoadImage(const std::u16string& fileName)
{
    std::uint64_t fileSize = 0;
    return LoadImage(fileName, fileSize);
}
