// Update progress for a terminal (one redrawn bar, as wide as the terminal is
// at each redraw, with the time taken and the time left) or for a log (one
// line per new percentage).
#pragma once

#include "cli/outputs/redraw_limit.h"

#include <cstdio>
#include <functional>
#include <string>

namespace cli {

// The bar's text for a terminal `columns` wide, kept to one column less so it
// never wraps: "[####....]  42%  0:12 elapsed, 0:17 left", shorter where the
// terminal is narrow.
std::string ProgressLine(int percent, int columns, double elapsedSeconds);

class ProgressDisplay {
public:
    using Columns = std::function<int()>;
    using Seconds = std::function<double()>;  // since the update began

    ProgressDisplay(std::FILE* out, bool terminal, Columns columns, Seconds elapsed);
    void Show(int percent);
    // Ends the bar's line, so what is printed next starts on a line of its own.
    void Finish();

private:
    std::FILE* out_;
    bool terminal_;
    Columns columns_;
    Seconds elapsed_;
    int shown_ = -1;
    long shownSecond_ = -1;
    std::size_t drawnWidth_ = 0;
    RedrawLimit limit_;
};

}  // namespace cli
