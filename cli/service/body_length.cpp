/*
 * Accepts Content-Length values when there are none, or when the first is all digits and the
 * others repeat its text, so "5" with "05" is refused.
 */
#include "cli/service/body_length.h"

#include <algorithm>
#include <cctype>

namespace cli {

bool BodyLengthReadable(const std::vector<std::string>& contentLengths)
{
    if (contentLengths.empty()) return true;
    const std::string& first = contentLengths.front();
    const bool digits = !first.empty() && std::all_of(first.begin(), first.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    return digits && std::all_of(contentLengths.begin(), contentLengths.end(), [&](const std::string& v) { return v == first; });
}

}  // namespace cli
