#include "cli/outputs/progress_display.h"

#include <algorithm>

#include "cli/outputs/printed.h"
#include "cli/outputs/write_failure.h"
#include "host/console.h"

namespace cli {
namespace {

constexpr int kFullPercent = 100;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
// A terminal that says nothing of its width is taken to be this wide.
constexpr int kDefaultColumns = 80;
// Below this the bar is left out, and the times go before the percentage does.
constexpr int kNarrowestBar = 10;
constexpr int kBarEnds = 2;  // "[" and "]"

std::string Clock(double seconds)
{
    const long whole = static_cast<long>(seconds);
    char text[32];
    if (whole >= kSecondsPerHour)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / kSecondsPerHour,
                      whole % kSecondsPerHour / kSecondsPerMinute, whole % kSecondsPerMinute);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / kSecondsPerMinute, whole % kSecondsPerMinute);
    return text;
}

std::string Times(int percent, double elapsedSeconds)
{
    std::string times = "  " + Clock(elapsedSeconds) + " elapsed";
    if (percent > 0 && percent < kFullPercent)
        times += ", " + Clock(elapsedSeconds * (kFullPercent - percent) / percent) + " left";
    return times;
}

}  // namespace

std::string ProgressLine(int percent, int columns, double elapsedSeconds)
{
    char percentText[8];
    std::snprintf(percentText, sizeof percentText, " %3d%%", percent);
    const int room = std::max(columns, 1) - 1;
    std::string tail = percentText + Times(percent, elapsedSeconds);
    if (room - static_cast<int>(tail.size()) - kBarEnds < kNarrowestBar) tail = percentText;
    const int barWidth = room - static_cast<int>(tail.size()) - kBarEnds;
    if (barWidth < kNarrowestBar) return std::string(percentText + 1).substr(0, static_cast<std::size_t>(room));
    const int filled = percent * barWidth / kFullPercent;
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(barWidth - filled), '.') + "]" + tail;
}

ProgressDisplay::ProgressDisplay(std::FILE* out, bool terminal, Columns columns, Seconds elapsed)
    : out_(out), terminal_(terminal), columns_(std::move(columns)), elapsed_(std::move(elapsed))
{
}

void ProgressDisplay::Show(int percent)
{
    if (!terminal_) {
        if (percent == shown_) return;
        shown_ = percent;
        Print(out_, "%d%%\n", percent);
        return;
    }
    // Redrawn for a new percentage, and once a second for the clock; the full bar always.
    const double elapsed = elapsed_();
    const long second = static_cast<long>(elapsed);
    if (percent == shown_ && second == shownSecond_) return;
    const auto now = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(elapsed));
    if (!limit_.Due(now, percent == kFullPercent)) return;
    shown_ = percent;
    shownSecond_ = second;
    const int queried = columns_();
    const int columns = queried > 0 ? queried : kDefaultColumns;
    std::string line = ProgressLine(percent, columns, elapsed);
    const std::size_t width = line.size();
    // Blanks over what is left of a longer line drawn before a resize.
    const std::size_t stale = std::min(drawnWidth_, static_cast<std::size_t>(columns - 1));
    if (stale > width) line.append(stale - width, ' ');
    Print(out_, "\r%s", line.c_str());
    drawnWidth_ = width;
    std::fflush(out_);
}

void ProgressDisplay::Finish()
{
    if (terminal_ && shown_ >= 0) WriteBufferedNotingFailure(out_, "\n");
}

}  // namespace cli
