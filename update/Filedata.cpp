#include "update/Filedata.h"

#include <cstdio>
#include <memory>

#include "platform/open_file.h"

std::uint8_t imageBuffer[IMAGE_BUFFER_SIZE] = {};
std::uint32_t imageLength = 0;

bool LoadImage(const std::u16string& fileName)
{
    const platform::UniqueFile file = platform::OpenFileForReading(fileName);
    if (file == nullptr) return false;
    // One read only: a longer file is cut at the buffer's size.
    imageLength = static_cast<std::uint32_t>(std::fread(imageBuffer, 1, IMAGE_BUFFER_SIZE, file.get()));
    return true;
}
