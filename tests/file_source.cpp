/*
 * Holds one process-wide file source that scopes swap in and out and each open consults.
 */
#include "file_source.h"

#include "platform/files/system_file.h"

namespace test {
namespace {

FileSource& InstalledSource()
{
    static FileSource source;
    return source;
}

}  // namespace

ScopedFileSource::ScopedFileSource(FileSource source) : previous_(std::move(InstalledSource()))
{
    InstalledSource() = std::move(source);
}

// Puts back what the constructor saved, so nested scopes must end innermost first.
ScopedFileSource::~ScopedFileSource() { InstalledSource() = std::move(previous_); }

}  // namespace test

namespace platform {

OpenedFile OpenFileForReading(const std::filesystem::path& fileName)
{
    const test::FileSource& source = test::InstalledSource();
    // An empty source, as at program start, means the system's file.
    return source ? source(fileName) : OpenSystemFile(fileName);
}

}  // namespace platform
