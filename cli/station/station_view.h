// The station on a terminal: a header (image, SHA-256 prefix, totals,
// running time) and one line per port, fitted to the terminal's width and
// height; with more ports than rows, a compact grid, and with more still a
// summary, so that the view never scrolls. Off a terminal, one plain line
// per event.
#pragma once

#include "cli/outputs/redraw_limit.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/station/station_state.h"

namespace cli {

// The view's lines for a terminal `columns` × `rows` (0: unknown), at most
// rows - 1 of them, none wider than columns - 1; `seconds` since the start.
std::vector<std::string> StationViewLines(const StationData& data, int columns, int rows, double seconds);

// A plain line for an event; empty for one that is not told so.
std::string PlainEventLine(const Json& event);

// Draws the view in place, at most 10 times a second.
class StationScreen {
public:
    using Size = std::function<std::pair<int, int>()>;  // columns, rows
    StationScreen(std::FILE* out, Size size) : out_(out), size_(std::move(size)) {}
    // `force`: draw now, whatever the rate (the last view).
    void Draw(const StationData& data, bool force = false);

private:
    std::FILE* out_;
    Size size_;
    std::size_t drawn_ = 0;  // lines on the screen from the last draw
    RedrawLimit limit_;
};

}  // namespace cli
