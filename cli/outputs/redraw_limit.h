// At most one redraw per interval: a console that is slow to draw (Wine's)
// would otherwise slow the work it shows.
#pragma once

#include <chrono>

namespace cli {

inline constexpr std::chrono::milliseconds REDRAW_INTERVAL{100};

class RedrawLimit {
public:
    // Whether a redraw at `now` (from any fixed start) is due; a due one counts as drawn.
    bool Due(std::chrono::steady_clock::duration now, bool force = false)
    {
        if (!force && drawn_ && now - last_ < REDRAW_INTERVAL) return false;
        drawn_ = true;
        last_ = now;
        return true;
    }

private:
    bool drawn_ = false;
    std::chrono::steady_clock::duration last_{};
};

}  // namespace cli
