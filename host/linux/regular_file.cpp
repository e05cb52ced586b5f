/*
 * Opens regular files as stdio streams for reading, and puts into words why another kind of file
 * is refused.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/files.h"
#include "platform/linux/regular_open.h"

namespace host {
namespace linuxhost = platform::linuxhost;

ReadableFile OpenRegularFileForReading(const std::filesystem::path& file)
{
    int error = 0;
    mode_t mode = 0;
    linuxhost::UniqueFd fd = linuxhost::OpenRegularFile(file.c_str(), O_RDONLY, error, mode);
    ReadableFile opened;
    if (!fd.valid()) {
        opened.missing = error == ENOENT;
        // Error 0 with no descriptor means the file's kind was the obstacle, so the mode explains
        // it.
        opened.problem = error != 0 ? platform::linuxhost::ErrnoText(error) : linuxhost::KindProblem(mode);
        return opened;
    }
    opened.stream.reset(::fdopen(fd.get(), "rb"));
    if (opened.stream == nullptr) {
        opened.problem = platform::linuxhost::ErrnoText(errno);
        return opened;
    }
    // The stream owns the descriptor from here; released before fdopen succeeded, it would leak on
    // failure.
    fd.release();
    return opened;
}

std::string NotRegularProblem(const std::filesystem::path& file)
{
    struct stat info {};
    // A failed stat also gives an empty text, so empty doesn't prove the file exists.
    if (::stat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return linuxhost::KindProblem(info.st_mode);
}

}  // namespace host
