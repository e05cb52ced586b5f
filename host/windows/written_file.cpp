#include "host/files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <filesystem>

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

// By the wide name in the form that reaches it whatever its length, which
// _wfopen does not; `disposition` creates (and empties) it, or opens one there.
WrittenFile OpenForWriting(const std::filesystem::path& fileName, DWORD disposition)
{
    OwnedHandle handle(::CreateFileW(SystemPathForm(fileName.wstring()).c_str(), GENERIC_WRITE, kShareMode, nullptr, disposition,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.Valid()) {
        const DWORD error = ::GetLastError();
        return WrittenFile{nullptr, error == ERROR_SHARING_VIOLATION, error == ERROR_FILE_NOT_FOUND};
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), _O_WRONLY | _O_TEXT);
    if (fd < 0) return {};
    handle.Release();
    UniqueFile stream(_fdopen(fd, "w"));
    if (stream == nullptr) _close(fd);
    return WrittenFile{std::move(stream), false};
}

}  // namespace

WrittenFile CreateFileForWriting(const std::filesystem::path& fileName) { return OpenForWriting(fileName, CREATE_ALWAYS); }

WrittenFile OpenExistingForWriting(const std::filesystem::path& fileName) { return OpenForWriting(fileName, OPEN_EXISTING); }

bool EmptyHeldFile(std::FILE* file)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (::GetFileType(handle) != FILE_TYPE_DISK) return true;
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
}

// The folder must be there; whether it takes files is known only by making one.
bool MayCreateFile(const std::filesystem::path& fileName)
{
    const std::filesystem::path folder = fileName.parent_path();
    if (folder.empty()) return true;
    const DWORD attributes = ::GetFileAttributesW(SystemPathForm(folder.wstring()).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    ::SetLastError(ERROR_DIRECTORY);
    return false;
}

}  // namespace host
