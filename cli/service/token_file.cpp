#include "cli/service/token_file.h"

#include <fstream>
#include <iterator>

namespace cli {
namespace {

// Far beyond any token a person or a tool makes; a file past it is not one.
constexpr std::size_t kLongestTokenFile = 4096;

}  // namespace

TokenRead ReadTokenFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return {"", "cannot read the token file " + path};
    std::string text;
    text.resize(kLongestTokenFile + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kLongestTokenFile) return {"", "the token file " + path + " is too large to hold a token"};
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    if (text.empty()) return {"", "the token file " + path + " holds no token"};
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7e) return {"", "the token in " + path + " has a character a header cannot carry"};
    return {text, ""};
}

}  // namespace cli
