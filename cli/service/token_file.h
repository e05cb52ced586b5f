// The station's token, read from the file --token-file names: its first
// line, without the line end. An empty token is refused, since it would let
// anyone through.
#pragma once

#include <string>

namespace cli {

struct TokenRead {
    std::string token;
    std::string error;  // why there is no token, when it is empty
};

TokenRead ReadTokenFile(const std::string& path);

}  // namespace cli
