// The image file as the user named it: loaded into the image buffer, and
// told of as a whole (its size and SHA-256), from one open.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

struct ImageFile {
    std::uint64_t size = 0;  // the whole file's, which may be more than was loaded
    std::string sha256;      // of the whole file, lower-case hex; empty when unknown
};

// Loads the named file (as LoadImage does) and takes its measure; false,
// changing nothing, when it cannot be opened or read.
bool LoadImageFile(const std::string& imageArgument);

// "cannot open FILE: why", for the latest LoadImageFile that failed.
std::string CannotOpenMessage(const std::string& imageArgument);

// The file the latest successful LoadImageFile loaded.
const ImageFile& LoadedImageFile();

}  // namespace cli
