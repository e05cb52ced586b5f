// XDG state folder, uname's host name, /proc/self/exe.
#include <limits.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

#include "host/files.h"

namespace host {
namespace {

// Only an absolute folder counts: a relative one would change with the
// working folder.
std::filesystem::path AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value fails here too, as its first character is the terminator.
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

}  // namespace

std::filesystem::path NeldStateDirectory()
{
    std::filesystem::path state = AbsoluteFromEnvironment("XDG_STATE_HOME");
    // With XDG_STATE_HOME unset or relative and HOME=/home/a, the result is
    // /home/a/.local/state/neld; with neither usable it is an empty path.
    if (state.empty()) {
        const std::filesystem::path home = AbsoluteFromEnvironment("HOME");
        if (home.empty()) return {};
        state = home / ".local" / "state";
    }
    return state / "neld";
}

const char* StateDirectorySources() { return "HOME or XDG_STATE_HOME"; }

std::string HostName()
{
    utsname names{};
    if (uname(&names) != 0) return {};
    return names.nodename;
}

std::filesystem::path OwnExecutable()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts a long path without an error, so a completely filled
    // buffer may hold only part of the path and is refused. The string is built from the length
    // for the same reason.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::filesystem::path SystemPath(const std::filesystem::path& path) { return path; }

}  // namespace host
