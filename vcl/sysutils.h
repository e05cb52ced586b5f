// The toolkit's exception class and its number formatting.
#pragma once

#include <stdexcept>
#include <string>

namespace vcl {

// The exceptions the application object shows; Message is UTF-8.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), Message(message) {}

    const std::string Message;
};

// `value` in upper-case hexadecimal, padded on the left with 0 to at least
// `digits` digits; negative values show their 32-bit two's complement.
std::string IntToHex(int value, int digits);

}  // namespace vcl
