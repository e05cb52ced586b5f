// Opening a file chosen in a file dialog, whose name is UTF-16.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace platform {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file read-only and binary ("rb"), by its narrow name in the
// system's code page, or by its wide name where it has no narrow form.
// Null when it cannot be opened.
UniqueFile OpenFileForReading(const std::u16string& fileName);

// A file name from the command line, in the system's narrow form, as UTF-16.
std::u16string FileNameFromArgument(const std::string& argument);

}  // namespace platform
