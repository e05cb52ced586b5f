// The order ports are shown in, as the page shows them: by each part of the
// name, a number by its value, so 1-2 comes before 1-10 and 1-2.3 after 1-2.
#pragma once

#include <string>

namespace cli {

bool PortBefore(const std::string& a, const std::string& b);

}  // namespace cli
