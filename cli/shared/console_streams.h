// Where a command's output goes: its two streams, and whether the error
// stream is a terminal (a progress bar is drawn only there).
#pragma once

#include <cstdio>

namespace cli {

struct Console {
    std::FILE* out;
    std::FILE* err;
    bool errIsTerminal;
};

}  // namespace cli
