/*
 * Cuts lines off the front of the buffer: "a\r\nb" gives "a" at once, but "b" only after End().
 */
#include "host/output_lines.h"

namespace host {

bool OutputLines::Next(std::string& line)
{
    const std::size_t newline = buffered_.find('\n');
    if (newline != std::string::npos) {
        line = buffered_.substr(0, newline);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        buffered_.erase(0, newline + 1);
        return true;
    }
    if (!ended_ || buffered_.empty()) return false;
    // A CR at the end stays in this line.
    line.swap(buffered_);
    buffered_.clear();
    return true;
}

}  // namespace host
