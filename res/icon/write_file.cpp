/*
 * Replaces the file at the path with the given bytes in binary mode.
 */
#include "res/icon/write_file.h"

#include <cstdio>

namespace res {

int WriteGeneratedFile(const char* path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        std::perror(path);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered bytes may go out only here, so fclose can be the first to fail.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::perror(path);
        return 1;
    }
    return 0;
}

}  // namespace res
