#include "cli/station/port_order.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace cli {
namespace {

std::vector<std::string_view> Parts(std::string_view port)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = port.find_first_of("-.", start);
        parts.push_back(port.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool AllDigits(std::string_view part)
{
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Negative, zero or positive as `a` goes before, with or after `b`.
int ComparePart(std::string_view a, std::string_view b)
{
    if (AllDigits(a) && AllDigits(b)) {
        // By value, however long: leading zeros aside, the longer is the larger.
        a.remove_prefix(std::min(a.find_first_not_of('0'), a.size() - 1));
        b.remove_prefix(std::min(b.find_first_not_of('0'), b.size() - 1));
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

}  // namespace

bool PortBefore(const std::string& a, const std::string& b)
{
    const std::vector<std::string_view> as = Parts(a), bs = Parts(b);
    for (std::size_t i = 0; i < std::min(as.size(), bs.size()); ++i)
        if (const int order = ComparePart(as[i], bs[i]); order != 0) return order < 0;
    if (as.size() != bs.size()) return as.size() < bs.size();
    return a < b;
}

}  // namespace cli
