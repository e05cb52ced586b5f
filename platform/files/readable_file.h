// Opening a file to read it whole, for the window's image and the command
// line's image, trace check and history alike: only a regular file opens,
// and no open ever waits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace platform {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// An opened file with its size as the system reported it at the open.
struct OpenedFile {
    UniqueFile stream;
    std::uint64_t size = 0;
    // Without a stream: there is no such file.
    bool missing = false;
    // Without a stream: why, in the system's words ("is a folder"); empty when unknown.
    std::string problem;

    static OpenedFile Refused(std::string why, bool missing = false)
    {
        OpenedFile refused;
        refused.missing = missing;
        refused.problem = std::move(why);
        return refused;
    }
};

// Opens the file read-only and binary. A folder, a FIFO, a socket or a device
// is refused before anything could wait on it (opening a device can act on
// it). On Windows the name is tried by its narrow form in the system's code
// page first where narrow names are wanted and it has one short enough, else
// by its wide form. The stream is null when it cannot be opened.
OpenedFile OpenFileForReading(const std::filesystem::path& fileName);

// Why an existing name is not a regular file ("is a folder"); empty for a
// regular file or a name of no file.
std::string NotRegularProblem(const std::filesystem::path& fileName);

// Whether a name is tried in its narrow form first, as the window opens the
// names its dialog gives. The command line opens every file by its wide name,
// which reaches any file whatever its name's length. Wanted until told
// otherwise; only Windows has two forms.
void SetNarrowFileNamesWanted(bool wanted);
bool NarrowFileNamesWanted();

}  // namespace platform
