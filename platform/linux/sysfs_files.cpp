/*
 * Small file helpers that report failure through their return value, never by an exception of
 * their own: an empty optional, string or list, or false. Descriptors, directory streams and the
 * buffer from realpath are held by owners that release them on every return path. ParentDirectory
 * and BaseName work on the text alone and touch no file.
 */
#include "platform/linux/sysfs_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/linux/unique_fd.h"

namespace platform::linuxhost {
namespace {

// One page: sysfs never hands out more for an attribute.
constexpr std::size_t kAttributeBytes = 4096;

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

std::optional<std::string> ReadAttribute(const std::string& file)
{
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) return std::nullopt;
    std::string text(kAttributeBytes, '\0');
    std::size_t filled = 0;
    // A read may return less than asked, so it goes on until end of file or a full buffer; text
    // past 4096 bytes is left out. An interrupted read is tried again.
    while (filled < text.size()) {
        const ssize_t got = ::read(fd.get(), &text[filled], text.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string ReadLinkTarget(const std::string& link)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    // readlink adds no terminator and cuts a long target silently, so a completely filled buffer
    // is taken as a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return {};
    return std::string(target, static_cast<std::size_t>(length));
}

std::string CanonicalPath(const std::string& path)
{
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved != nullptr ? std::string(resolved.get()) : std::string();
}

std::vector<DirectoryEntry> DirectoryEntries(const std::string& directory)
{
    std::vector<DirectoryEntry> entries;
    const std::unique_ptr<DIR, DirectoryCloser> listing(::opendir(directory.c_str()));
    if (listing == nullptr) return entries;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") entries.push_back({name, entry->d_ino});
    }
    return entries;
}

bool FileExists(const std::string& file)
{
    struct stat info {};
    // stat follows links, so a dangling link counts as absent, as does a path that may not be
    // searched.
    return ::stat(file.c_str(), &info) == 0;
}

std::string ParentDirectory(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // A path ending in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace platform::linuxhost
