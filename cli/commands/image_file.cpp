/*
 * Loads an image and hashes its bytes in the same read, then keeps the size and digest for
 * LoadedImageFile.
 */
#include "cli/commands/image_file.h"

#include "host/digests.h"
#include "platform/open_file.h"
#include "update/Filedata.h"

namespace cli {
namespace {

ImageFile& Loaded()
{
    // Shared by both functions below; until a load succeeds it holds size 0 and an empty digest.
    static ImageFile file;
    return file;
}

}  // namespace

std::string LoadImageFile(const std::string& imageArgument)
{
    host::Sha256Hasher hasher;
    std::uint64_t size = 0;
    std::string problem;
    if (!LoadImage(platform::FileNameFromArgument(imageArgument), size,
                   [&hasher](const std::uint8_t* bytes, std::size_t length) { hasher.Add(bytes, length); }, problem))
        return "cannot open '" + imageArgument + "'" + (problem.empty() ? "" : ": " + problem);
    const auto digest = hasher.Finish();
    // A file too long for the buffer was not read whole: its digest is unknown.
    const bool readWhole = size <= IMAGE_BUFFER_SIZE;
    // Assigned only once the load has succeeded, so a failed one leaves the previous file's
    // details in place.
    Loaded() = ImageFile{size, digest && readWhole ? host::Sha256Hex(*digest) : std::string()};
    return {};
}

const ImageFile& LoadedImageFile() { return Loaded(); }

}  // namespace cli
