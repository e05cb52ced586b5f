/*
 * Creates or empties a file by its UTF-16 name, passed unconverted since wchar_t is 16 bits on
 * Windows.
 */
#include "platform/written_file.h"

#include <cstdio>

namespace platform {

UniqueFile CreateFileForWriting(const std::u16string& fileName)
{
    return UniqueFile(_wfopen(reinterpret_cast<const wchar_t*>(fileName.c_str()), L"w"));
}

}  // namespace platform
