// The image file as the user named it: loaded into a buffer of the run's own,
// and told of as a whole (its size and SHA-256), from one open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "update/Filedata.h"

namespace cli {

struct ImageFile {
    std::vector<std::uint8_t> bytes;  // what was loaded: at most IMAGE_BUFFER_SIZE
    std::uint64_t size = 0;           // the whole file's, which may be more than was loaded
    std::string sha256;               // of the whole file, lower-case hex; empty when unknown

    UpdateImage Image() const { return {bytes.data(), static_cast<std::uint32_t>(bytes.size())}; }
};

// Loads the named file (as LoadImage does, but into `file`) and takes its
// measure. Empty when loaded; else "cannot open FILE: why", and `file` is
// not changed.
std::string LoadImageFile(const std::string& imageArgument, ImageFile& file);

}  // namespace cli
