#include "update/Filedata.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/file_path.h"
#include "platform/files/readable_file.h"

std::uint8_t imageBuffer[IMAGE_BUFFER_SIZE] = {};
std::uint32_t imageLength = 0;

namespace {

constexpr std::size_t kRestPartSize = 64 * 1024;

// The bytes after the buffer's worth: counted and handed on, never loaded.
bool ReadRest(std::FILE* stream, std::uint64_t& fileSize, const FileBytesSink& sink)
{
    const std::unique_ptr<std::uint8_t[]> part(new std::uint8_t[kRestPartSize]);
    for (;;) {
        const std::size_t count = std::fread(part.get(), 1, kRestPartSize, stream);
        if (count > 0) sink(part.get(), count);
        fileSize += count;
        if (count < kRestPartSize) return std::ferror(stream) == 0;
    }
}

constexpr const char* kReadFailed = "a read failed";

// What follows the first read: the stream, the bytes read, and the file's
// size at the open.
using RestOfFile = std::function<bool(std::FILE*, const std::uint8_t*, std::size_t, std::uint64_t)>;

// One read only: a longer file is cut at the buffer's size. `rest`, when
// given, reads on to the end of the file before anything is loaded. The
// read lands in `read`, beside the image: one that fails must leave the
// image loaded before as it was, as a file that cannot be opened does.
bool ReadFrom(const std::filesystem::path& fileName, const RestOfFile& rest, std::vector<std::uint8_t>& read,
              std::string& problem)
{
    platform::OpenedFile file = platform::OpenFileForReading(fileName);
    if (file.stream == nullptr) {
        problem = std::move(file.problem);
        return false;
    }
    read.resize(IMAGE_BUFFER_SIZE);
    const std::size_t count = std::fread(read.data(), 1, IMAGE_BUFFER_SIZE, file.stream.get());
    if (std::ferror(file.stream.get()) != 0 || (rest && !rest(file.stream.get(), read.data(), count, file.size))) {
        problem = kReadFailed;
        return false;
    }
    read.resize(count);
    return true;
}

}  // namespace

UpdateImage LoadedImage() { return {imageBuffer, imageLength}; }

bool ReadImage(const std::filesystem::path& fileName, std::vector<std::uint8_t>& image, std::uint64_t& fileSize,
               const FileBytesSink& sink, std::string& problem)
{
    std::uint64_t size = 0;
    std::vector<std::uint8_t> read;
    const bool loaded = ReadFrom(fileName, [&](std::FILE* stream, const std::uint8_t* first, std::size_t count,
                                               std::uint64_t openedSize) {
        size = count;
        sink(first, count);
        // Too long for the buffer by its size alone: not read any further.
        if (count == IMAGE_BUFFER_SIZE && openedSize > IMAGE_BUFFER_SIZE) {
            size = openedSize;
            return true;
        }
        return count < IMAGE_BUFFER_SIZE || ReadRest(stream, size, sink);
    }, read, problem);
    if (!loaded) return false;
    image = std::move(read);
    fileSize = size;
    return true;
}

bool LoadImage(const std::u16string& fileName)
{
    std::vector<std::uint8_t> read;
    std::string unused;
    if (!ReadFrom(platform::PathFromDialogName(fileName), nullptr, read, unused)) return false;
    if (!read.empty()) std::memcpy(imageBuffer, read.data(), read.size());
    imageLength = static_cast<std::uint32_t>(read.size());
    return true;
}
