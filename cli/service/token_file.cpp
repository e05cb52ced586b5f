#include "cli/service/token_file.h"

#include <cstdio>
#include <string>

#include "cli/shared/quoted.h"
#include "platform/files/file_path.h"
#include "platform/files/readable_file.h"

namespace cli {
namespace {

// Far beyond any token a person or a tool makes; a file past it is not one.
constexpr std::size_t kLongestTokenFile = 4096;

}  // namespace

TokenRead ReadTokenFile(const std::string& path)
{
    // Only a regular file, opened without waiting: a FIFO nobody writes
    // would hold the station before it serves anything.
    const platform::OpenedFile file = platform::OpenFileForReading(platform::PathFromArgument(path));
    if (!file.stream) {
        return {"", "cannot read the token file " + Quoted(path) + (file.problem.empty() ? "" : ": " + file.problem)};
    }
    std::string text;
    text.resize(kLongestTokenFile + 1);
    text.resize(std::fread(text.data(), 1, text.size(), file.stream.get()));
    if (std::ferror(file.stream.get())) return {"", "cannot read the token file " + Quoted(path)};
    if (text.size() > kLongestTokenFile) return {"", "the token file " + Quoted(path) + " is too large to hold a token"};
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    if (text.empty()) return {"", "the token file " + Quoted(path) + " holds no token"};
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7e) return {"", "the token in " + Quoted(path) + " has a character a header cannot carry"};
    return {text, ""};
}

}  // namespace cli
