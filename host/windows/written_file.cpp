#include "host/files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "platform/windows/long_path.h"
#include "platform/windows/owned_handle.h"

namespace host {

using platform::UniqueFile;
using platform::win32::OwnedHandle;
using platform::win32::SystemPathForm;
namespace {

// Others may read it while it is written, but not write it too: a second
// writer is refused before CREATE_ALWAYS would empty the file.
constexpr DWORD kShareMode = FILE_SHARE_READ;

}  // namespace

// By the wide name in the form that reaches it whatever its length, which
// _wfopen does not.
WrittenFile CreateFileForWriting(const std::u16string& fileName)
{
    const std::wstring wide(fileName.begin(), fileName.end());
    OwnedHandle handle(::CreateFileW(SystemPathForm(wide).c_str(), GENERIC_WRITE, kShareMode, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.Valid()) return WrittenFile{nullptr, ::GetLastError() == ERROR_SHARING_VIOLATION};
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), _O_WRONLY | _O_TEXT);
    if (fd < 0) return {};
    handle.Release();
    UniqueFile stream(_fdopen(fd, "w"));
    if (stream == nullptr) _close(fd);
    return WrittenFile{std::move(stream), false};
}

}  // namespace host
