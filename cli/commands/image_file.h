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

// Loads the named file (as LoadImage does) and takes its measure. Empty when
// loaded; else "cannot open FILE: why", and nothing is changed.
std::string LoadImageFile(const std::string& imageArgument);

// The file the latest successful LoadImageFile loaded.
const ImageFile& LoadedImageFile();

}  // namespace cli
