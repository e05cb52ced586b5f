// Update progress for a terminal (one redrawn bar) or for a log (one line per
// new percentage).
#pragma once

#include <cstdio>

namespace cli {

class ProgressDisplay {
public:
    ProgressDisplay(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}
    void Show(int percent);
    void Finish();  // ends the bar's line

private:
    std::FILE* out_;
    bool terminal_;
    int shown_ = -1;
};

}  // namespace cli
