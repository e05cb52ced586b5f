#include "host/files.h"

#include <cerrno>

#include "platform/file_name_bytes.h"

namespace host {

using platform::NameBytesFromWide;
using platform::UniqueFile;

UniqueFile CreateFileForWriting(const std::u16string& fileName)
{
    const auto bytes = NameBytesFromWide(fileName);
    if (!bytes) {
        errno = EINVAL;
        return nullptr;
    }
    return UniqueFile(std::fopen(bytes->c_str(), "w"));
}

}  // namespace host
