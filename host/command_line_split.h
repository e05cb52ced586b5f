// A Windows command line split into its arguments by the rules the system's
// CommandLineToArgvW keeps, written out so that the Windows program and its
// checks on Linux split alike. The first argument, the program, is read
// plainly; each later one gives backslashes and quotes their meaning:
// backslashes before a quote are halved, an odd one left escapes the quote,
// and inside quotes a doubled quote stands for one and closes them.
#pragma once

#include <string>
#include <vector>

namespace host {

std::vector<std::u16string> SplitCommandLine(const std::u16string& line);

}  // namespace host
