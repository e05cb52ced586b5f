/*
 * Opens files for reading through one replaceable source shared by the whole program, falling back
 * to the system's own open when none is installed.
 */
#include "platform/open_file.h"
#include "platform/system_file.h"

namespace platform {
namespace {

bool narrowNamesWanted = true;

FileSource& InstalledSource()
{
    static FileSource source;
    return source;
}

}  // namespace

OpenedFile OpenFileForReading(const std::u16string& fileName)
{
    const FileSource& source = InstalledSource();
    return source ? source(fileName) : OpenSystemFile(fileName);
}

void SetNarrowFileNamesWanted(bool wanted) { narrowNamesWanted = wanted; }
bool NarrowFileNamesWanted() { return narrowNamesWanted; }

ScopedFileSource::ScopedFileSource(FileSource source) : previous_(std::move(InstalledSource()))
{
    InstalledSource() = std::move(source);
}

// Puts back the source found at construction, so nested scopes must end in reverse order.
ScopedFileSource::~ScopedFileSource() { InstalledSource() = std::move(previous_); }

}  // namespace platform
