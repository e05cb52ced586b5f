#include "cli/run/image_file.h"

#include "cli/shared/quoted.h"
#include "host/digests.h"
#include "platform/files/file_path.h"
#include "update/Filedata.h"

namespace cli {

std::string LoadImageFile(const std::string& imageArgument, ImageFile& file)
{
    host::Sha256Hasher hasher;
    ImageFile loaded;
    std::string problem;
    if (!ReadImage(platform::PathFromArgument(imageArgument), loaded.bytes, loaded.size,
                   [&hasher](const std::uint8_t* bytes, std::size_t length) { hasher.Add(bytes, length); }, problem))
        return "cannot open " + Quoted(imageArgument) + (problem.empty() ? "" : ": " + problem);
    const auto digest = hasher.Finish();
    // A file too long for the buffer was not read whole: its digest is unknown.
    const bool readWhole = loaded.size <= IMAGE_BUFFER_SIZE;
    loaded.sha256 = digest && readWhole ? host::Sha256Hex(*digest) : std::string();
    file = std::move(loaded);
    return {};
}

}  // namespace cli
