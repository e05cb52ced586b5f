// Opening an image file chosen by the user, whose name is UTF-16.
#pragma once

#include <cstdint>
#include <cstdio>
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
    // Without a stream: why, in the system's words ("is a folder"); empty when unknown.
    std::string problem;

    static OpenedFile Refused(std::string why)
    {
        OpenedFile refused;
        refused.problem = std::move(why);
        return refused;
    }
};

// Opens the file read-only and binary, by its narrow name in the system's
// code page, or by its wide name where it has no narrow form or narrow names
// are not wanted. The stream is null when it cannot be opened.
OpenedFile OpenFileForReading(const std::u16string& fileName);

// Whether a name is tried in its narrow form first, as the window opens the
// names its dialog gives. The command line opens every file by its wide name,
// which reaches any file whatever its name's length. Wanted until told
// otherwise; only Windows has two forms.
void SetNarrowFileNamesWanted(bool wanted);
bool NarrowFileNamesWanted();

// A file name from the command line, as UTF-16. The argument is UTF-8 by
// convention; bytes that are not survive the way to the file system.
std::u16string FileNameFromArgument(const std::string& argument);

}  // namespace platform
