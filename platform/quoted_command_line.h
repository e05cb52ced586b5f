// A Windows command line from separate arguments, quoted so that the child's
// CommandLineToArgvW (and the C runtime's parser) gives the same arguments
// back, whatever spaces, quotes or backslashes they hold.
#pragma once

#include <string>
#include <vector>

namespace platform {

std::u16string QuotedArgument(const std::u16string& argument);
std::u16string QuotedCommandLine(const std::vector<std::u16string>& arguments);

}  // namespace platform
