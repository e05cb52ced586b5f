// The progress of `update --all`: on a terminal one line per device, each
// fitted to the terminal's width at every redraw and redrawn in place;
// otherwise (or under TERM=dumb) plain lines, one whenever a device passes
// another tenth and one when it ends. Then the summary table.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/outputs/redraw_limit.h"
#include "cli/station/worker_report.h"

namespace cli {

// Whether the lines can be redrawn: a terminal that takes cursor movements.
bool RedrawsInPlace(bool terminal);

// What a terminal `rows` high shows (0: unknown): `header`, then each of
// `lines` where they all fit, else `cells` in a grid as wide as `columns`
// allows, else `summary` alone; never more than rows - 1 lines, so that the
// cursor's own line scrolls nothing away.
std::vector<std::string> FittedToScreen(const std::vector<std::string>& header, const std::vector<std::string>& lines,
                                        const std::vector<std::string>& cells, const std::string& summary, int columns,
                                        int rows);

class ParallelDisplay {
public:
    using Columns = std::function<int()>;  // 0 when unknown
    using Rows = std::function<int()>;     // 0 when unknown
    using Now = std::function<std::chrono::steady_clock::duration()>;  // from any fixed start
    ParallelDisplay(std::FILE* out, bool redraw, Columns columns, Rows rows, Now now)
        : out_(out), redraw_(redraw), columns_(std::move(columns)), rows_(std::move(rows)), now_(std::move(now))
    {
    }
    // Redrawn at most once per REDRAW_INTERVAL, and always when a device has
    // just ended, so that the last screen shows every ending.
    void Show(const std::vector<WorkerReport>& reports);

private:
    std::FILE* out_;
    bool redraw_;
    Columns columns_;
    Rows rows_;
    Now now_;
    RedrawLimit limit_;
    std::size_t endedWhenDrawn_ = 0;
    std::size_t drawn_ = 0;  // lines on the screen from the last redraw
    std::vector<int> shownTenths_;
    std::vector<bool> shownEnd_;
};

// The room a line has in a terminal `columns` wide (0: unknown): one column
// short of it, so that no line wraps.
std::size_t Room(int columns);
// `text` cut to `width`, its start kept.
std::string Fitted(const std::string& text, std::size_t width);
// `text` with blanks after it to `width`.
std::string Padded(const std::string& text, std::size_t width);
// "[###.......]" for `percent`, `width` marks inside the brackets.
std::string Bar(int percent, int width);
// " 45%" (clamped to 0-100).
std::string PercentText(int percent);

// A device's progress line for a terminal `columns` wide, one column short of it.
std::string DeviceLine(const WorkerReport& report, int columns);

// The table: port, path (shortened; --json has it whole), identifier, seconds
// and result, the columns that do not fit `columns` left out from the path on.
void PrintSummary(const std::vector<WorkerReport>& reports, std::FILE* out, int columns);

// How a device is named in a progress line: its port where known, else its path, shortened.
std::string DeviceName(const NeldDevice& device);

}  // namespace cli
