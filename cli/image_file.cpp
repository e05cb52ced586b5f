/*
 * Loads an image and hashes the bytes as LoadImage hands them over. The result and the latest
 * problem text live in statics shared by the whole process, so a later load can replace both.
 */
#include "cli/image_file.h"

#include "host/digests.h"
#include "platform/open_file.h"
#include "update/Filedata.h"

namespace cli {
namespace {

ImageFile& Loaded()
{
    static ImageFile file;
    return file;
}

std::string& LatestProblem()
{
    static std::string problem;
    return problem;
}

}  // namespace

bool LoadImageFile(const std::string& imageArgument)
{
    host::Sha256Hasher hasher;
    std::uint64_t size = 0;
    if (!LoadImage(platform::FileNameFromArgument(imageArgument), size,
                   [&hasher](const std::uint8_t* bytes, std::size_t length) { hasher.Add(bytes, length); },
                   LatestProblem()))
        return false;
    const auto digest = hasher.Finish();
    // Reached only after a successful load, so a failed one keeps the earlier record; a missing
    // digest leaves the hash empty without failing the load.
    Loaded() = ImageFile{size, digest ? host::Sha256Hex(*digest) : std::string()};
    return true;
}

const ImageFile& LoadedImageFile() { return Loaded(); }

std::string CannotOpenMessage(const std::string& imageArgument)
{
    const std::string& problem = LatestProblem();
    return "cannot open " + imageArgument + (problem.empty() ? "" : ": " + problem);
}

}  // namespace cli
