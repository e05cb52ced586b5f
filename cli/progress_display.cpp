#include "cli/progress_display.h"

namespace cli {
namespace {
constexpr int kBarWidth = 40;
}

void ProgressDisplay::Show(int percent)
{
    if (percent == shown_) return;
    shown_ = percent;
    if (!terminal_) {
        std::fprintf(out_, "%d%%\n", percent);
        return;
    }
    const int filled = percent * kBarWidth / 100;
    std::fprintf(out_, "\r[");
    for (int i = 0; i < kBarWidth; ++i) std::fputc(i < filled ? '#' : '.', out_);
    std::fprintf(out_, "] %3d%%", percent);
    std::fflush(out_);
}

void ProgressDisplay::Finish()
{
    // There is nothing to end in a log, or when no bar was drawn.
    if (terminal_ && shown_ >= 0) std::fputc('\n', out_);
}

}  // namespace cli
