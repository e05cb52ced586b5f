#include "cli/commands/option_checks.h"

#include <optional>
#include <utility>
#include <system_error>
#include <vector>

#include "cli/outputs/report_trace.h"
#include "cli/shared/quoted.h"
#include "host/files.h"
#include "platform/files/file_path.h"
#include "platform/files/readable_file.h"

namespace cli {
namespace {

struct NamedFile {
    const char* role;
    std::string shown;
    std::filesystem::path path;
};

// Where a file of this name would be made: through the symbolic links the
// name is (a link to no file yet among them) and those of its folders.
std::filesystem::path PlaceOf(std::filesystem::path name, std::error_code& error)
{
    name = host::FollowedLinks(std::move(name), error);
    if (error) return {};
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    if (error) return {};
    return std::filesystem::weakly_canonical(absolute, error);
}

// One file by what the system knows it as; two names of no file yet are one
// when they lead to the same place.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const auto identityA = host::IdentityOfPath(a);
    const auto identityB = host::IdentityOfPath(b);
    if (identityA || identityB) return identityA && identityB && *identityA == *identityB;
    std::error_code errorA, errorB;
    const std::filesystem::path whereA = PlaceOf(a, errorA);
    const std::filesystem::path whereB = PlaceOf(b, errorB);
    return !errorA && !errorB && whereA == whereB;
}

// An existing regular file the trace may replace: an empty one, or one whose
// first line is a trace line. A name of no file, or of a device, is left to
// the trace's own open.
bool TraceMayReplace(const std::string& trace)
{
    const platform::OpenedFile existing = platform::OpenFileForReading(platform::PathFromArgument(trace));
    if (!existing.stream) return true;
    std::vector<char> start(TRACE_START_BYTES);
    const std::size_t got = std::fread(start.data(), 1, start.size(), existing.stream.get());
    if (got == 0) return std::ferror(existing.stream.get()) == 0;
    return BeginsAsTrace(std::string(start.data(), got));
}

}  // namespace

std::string RunFilesProblem(const RunFiles& files)
{
    std::vector<NamedFile> named;
    if (!files.trace.empty()) named.push_back({"trace", files.trace, platform::PathFromArgument(files.trace)});
    if (!files.history.empty()) named.push_back({"history", files.history.u8string(), files.history});
    if (!files.image.empty()) named.push_back({"image", files.image, platform::PathFromArgument(files.image)});
    for (std::size_t i = 0; i < named.size(); ++i) {
        for (std::size_t j = i + 1; j < named.size(); ++j) {
            if (SameFile(named[i].path, named[j].path))
                return std::string("the ") + named[i].role + " file " + Quoted(named[i].shown) + " is the " +
                       named[j].role + " file " + Quoted(named[j].shown) + "; each must be a file of its own";
        }
    }
    if (!files.trace.empty() && !TraceMayReplace(files.trace))
        return "the trace would replace " + Quoted(files.trace) + ", which is not an earlier trace; name a new file";
    return "";
}

}  // namespace cli
