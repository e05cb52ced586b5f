// Whether a request's Content-Length says how long its body is. The library
// reads a length from any text that starts with digits and would wait for a
// body that never comes; such a request is refused before its body is read.
#pragma once

#include <string>
#include <vector>

namespace cli {

// True with no Content-Length, or with one or more that are all the same
// run of digits.
bool BodyLengthReadable(const std::vector<std::string>& contentLengths);

}  // namespace cli
