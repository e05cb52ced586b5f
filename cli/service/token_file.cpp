#include "cli/service/token_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/outputs/quoted.h"

namespace cli {
namespace {

// Far beyond any token a person or a tool makes; a file past it is not one.
constexpr std::size_t kLongestTokenFile = 4096;

}  // namespace

TokenRead ReadTokenFile(const std::string& path)
{
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) return {"", "cannot read the token file " + Quoted(path) + (errno != 0 ? ": " + std::string(std::strerror(errno)) : "")};
    std::string text;
    text.resize(kLongestTokenFile + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kLongestTokenFile) return {"", "the token file " + Quoted(path) + " is too large to hold a token"};
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    if (text.empty()) return {"", "the token file " + Quoted(path) + " holds no token"};
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7e) return {"", "the token in " + Quoted(path) + " has a character a header cannot carry"};
    return {text, ""};
}

}  // namespace cli
