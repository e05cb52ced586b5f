// Where OpenFileForReading gets its files in a test program: a test puts
// streams of its own (one that fails to read, one in memory) in place of
// the system's files while the scope lives. A program that links
// file_source.cpp gets this OpenFileForReading in place of the platform's;
// one scope at a time, not thread-safe.
#pragma once

#include <functional>
#include <string>

#include "platform/files/readable_file.h"

namespace test {

using FileSource = std::function<platform::OpenedFile(const std::filesystem::path& fileName)>;

class ScopedFileSource {
public:
    explicit ScopedFileSource(FileSource source);
    ~ScopedFileSource();
    ScopedFileSource(const ScopedFileSource&) = delete;
    ScopedFileSource& operator=(const ScopedFileSource&) = delete;

private:
    FileSource previous_;
};

}  // namespace test
