/*
 * Turns worker reports into progress output and a closing table. Show either builds a whole
 * screen, from DeviceLine, Cell and Summary through FittedToScreen, or prints plain lines when a
 * device reaches a new tenth or ends. What was shown last is kept between calls, by index for the
 * plain lines, so a device must keep its place in the reports. PrintSummary keeps no state: it
 * measures its columns, narrows or drops some to fit, and writes the table at once. Widths are
 * counted in bytes throughout.
 */
#include "cli/station/parallel_display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cli/outputs/outcome_text.h"
#include "cli/outputs/printed.h"
#include "cli/outputs/write_failure.h"
#include "host/console.h"
#include "platform/device_name.h"

namespace cli {
namespace {

// These two count the marks between the brackets; with no room for the narrowest bar DeviceLine
// leaves it out.
constexpr int kWidestBar = 30;
constexpr int kNarrowestBar = 10;
constexpr int kBarEnds = 2;  // "[" and "]"
constexpr int kPercentPerTenth = 10;
constexpr int kFullPercent = 100;
// A terminal that says nothing of its width, and a log, get this.
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 24;
constexpr std::size_t kWidestPort = 12;
constexpr std::size_t kIdentifierWidth = 24;
constexpr std::size_t kSecondsWidth = 7;
constexpr std::size_t kNarrowestPath = 8;
constexpr const char* kGap = "  ";
constexpr const char* kCut = "...";
constexpr char kPathSeparator = '#';
constexpr const char* kDone = "done";
// A device whose update went through though its record could not be written.
constexpr const char* kUpdatedNotRecorded = "updated, not recorded";



// `text` cut to `width`, its end kept: the end of a path tells devices apart.
std::string FittedFromEnd(const std::string& text, std::size_t width)
{
    if (text.size() <= width) return text;
    const std::size_t cut = std::strlen(kCut);
    // "abcdefghij" cut to 8 gives "...fghij" less its first letters that do not fit: three dots
    // and the last five, "fghij". At a width of 3 or less the dots would leave no text, so the
    // bare end is returned.
    return width <= cut ? text.substr(text.size() - width) : kCut + text.substr(text.size() - (width - cut));
}


// The part of an interface path that tells it from the others: its node, or
// the instance between the vendor's part and the class.
std::string ShortPath(const std::string& path)
{
    const std::string shown = platform::DeviceDisplayName(path);
    if (shown != path) return shown;
    const std::size_t first = path.find(kPathSeparator);
    const std::size_t second = first == std::string::npos ? first : path.find(kPathSeparator, first + 1);
    const std::size_t last = path.rfind(kPathSeparator);
    // It takes three separators to enclose an instance: "a#b#c#d" gives "c". With two, `last`
    // equals `second` and the whole path is returned.
    if (second == std::string::npos || last <= second) return path;
    return path.substr(second + 1, last - second - 1);
}



std::string Ending(const WorkerReport& report)
{
    if (!report.finished) return "";
    // Asked before Succeeded(), so that this case gets its own words whatever Succeeded() says of
    // it; ResultCell keeps the same order.
    if (report.UpdatedNotRecorded()) return kUpdatedNotRecorded;
    return report.Succeeded() ? kDone : "FAILED: " + Printable(report.Result());
}

std::string ResultCell(const WorkerReport& report)
{
    if (report.UpdatedNotRecorded()) return kUpdatedNotRecorded;
    return report.Succeeded() ? "ok" : "FAILED (exit " + std::to_string(report.Exit()) + ")";
}

std::string SecondsCell(double seconds)
{
    char text[32];
    // Blanks go in front, so the decimal points line up: 12.5 becomes " 12.500", seven characters.
    std::snprintf(text, sizeof text, "%*.3f", static_cast<int>(kSecondsWidth), seconds);
    return text;
}

// `cell` makes the text anew at each call: PrintSummary calls it once to measure the column and
// again to write the row. `width` stays 0 until it is measured.
struct Column {
    const char* title;
    std::function<std::string(const WorkerReport&)> cell;
    std::size_t width = 0;
};

}  // namespace

std::string Padded(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// One column short of the width, so a line never wraps.
std::size_t Room(int columns) { return static_cast<std::size_t>(std::max(columns > 0 ? columns : kDefaultColumns, 2) - 1); }

// `text` cut to `width`, its start kept.
std::string Fitted(const std::string& text, std::size_t width)
{
    if (text.size() <= width) return text;
    const std::size_t cut = std::strlen(kCut);
    return width <= cut ? text.substr(0, width) : text.substr(0, width - cut) + kCut;
}

std::string Bar(int percent, int width)
{
    // Clamping keeps both string lengths below from going negative. The division rounds down, so
    // 45 at width 10 fills 4 marks, and the bar is full only at 100.
    const int shown = std::clamp(percent, 0, kFullPercent);
    const int filled = shown * width / kFullPercent;
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), '.') + "]";
}

std::string PercentText(int percent)
{
    char text[8];
    // Four characters for any input, as in "  7%" and "100%", so a line does not shift as the
    // number grows.
    std::snprintf(text, sizeof text, "%3d%%", std::clamp(percent, 0, kFullPercent));
    return text;
}

bool RedrawsInPlace(bool terminal)
{
    // An unset TERM does not rule out redrawing; only the exact value "dumb" does.
    const char* term = std::getenv("TERM");
    return terminal && !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

std::string DeviceName(const NeldDevice& device)
{
    return Printable(device.port.empty() ? ShortPath(device.path) : Fitted(device.port, kWidestPort));
}

std::string DeviceLine(const WorkerReport& report, int columns)
{
    const std::size_t room = Room(columns);
    const std::string name = DeviceName(report.device) + kGap;
    const std::string percent = " " + PercentText(report.percent);
    const std::string ending = report.finished ? kGap + Ending(report) : "";
    // The bar keeps its width when a device ends; a longer failure is cut instead.
    const std::size_t reserved = std::strlen(kGap) + std::strlen(kDone);
    // Signed, because a long name can take more than the room. With 80 columns and port "1-2" it
    // is 79 - (5 + 5 + 6) - 2 = 61, so the bar gets its widest 30; with 28 columns it is 9 and
    // there is no bar.
    const int left = static_cast<int>(room) - static_cast<int>(name.size() + percent.size() + reserved) - kBarEnds;
    const std::string bar = left >= kNarrowestBar ? Bar(report.percent, std::min(left, kWidestBar)) : "";
    // Without a bar the blank before the percentage is dropped, since the name already ends in a
    // gap. The final cut takes from the end, so a long failure text loses its tail and the
    // device's name stays.
    return Fitted(name + bar + (bar.empty() ? percent.substr(1) : percent) + ending, room);
}

std::vector<std::string> FittedToScreen(const std::vector<std::string>& header, const std::vector<std::string>& lines,
                                        const std::vector<std::string>& cells, const std::string& summary, int columns,
                                        int rows)
{
    const std::size_t room = Room(columns);
    // At least one line, even for a terminal reported as one row high.
    const std::size_t height = static_cast<std::size_t>(std::max(rows > 0 ? rows : kDefaultRows, 2) - 1);
    std::vector<std::string> shown;
    for (const std::string& line : header)
        if (shown.size() < height) shown.push_back(Fitted(line, room));
    // Cannot go below zero, because the header stops at `height`; it is 0 when the header fills
    // the screen.
    const std::size_t left = height - shown.size();
    if (lines.size() <= left) {
        for (const std::string& line : lines) shown.push_back(Fitted(line, room));
        return shown;
    }
    std::size_t cellWidth = 0;
    for (const std::string& cell : cells) cellWidth = std::max(cellWidth, cell.size() + std::strlen(kGap));
    // Cells share the width of the longest plus a gap: with a room of 79 and cells 10 wide, 7 go
    // on a line. No cells, or one wider than the room, still gives 1, which keeps the division
    // below from being by zero.
    const std::size_t perLine = cellWidth == 0 ? 1 : std::max<std::size_t>(room / cellWidth, 1);
    // Rounded up, so a part-filled line counts: 20 cells at 7 a line need (20 + 6) / 7 = 3 lines.
    if ((cells.size() + perLine - 1) / perLine > left) {
        if (left > 0) shown.push_back(Fitted(summary, room));
        return shown;
    }
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += Padded(cells[i], cellWidth);
        // The second test writes out the last line when it is not full.
        if ((i + 1) % perLine == 0 || i + 1 == cells.size()) {
            shown.push_back(Fitted(line, room));
            line.clear();
        }
    }
    return shown;
}

namespace {

std::string Cell(const WorkerReport& report)
{
    const std::string state = !report.finished ? PercentText(report.percent) : report.Succeeded() ? "ok" : "FAIL";
    return DeviceName(report.device) + " " + state;
}

std::string Summary(const std::vector<WorkerReport>& reports)
{
    std::size_t done = 0, failed = 0;
    for (const WorkerReport& report : reports) {
        if (!report.finished) continue;
        ++(report.Succeeded() ? done : failed);
    }
    // Whatever has not finished counts as updating: of 5 reports with 2 done and 1 failed, 2 are
    // updating.
    return std::to_string(reports.size()) + " devices: " + std::to_string(reports.size() - done - failed) +
           " updating, " + std::to_string(done) + " done, " + std::to_string(failed) + " failed";
}

}  // namespace

void ParallelDisplay::Show(const std::vector<WorkerReport>& reports)
{
    if (redraw_) {
        const auto ended = static_cast<std::size_t>(
            std::count_if(reports.begin(), reports.end(), [](const WorkerReport& r) { return r.finished; }));
        // Compared with the count at the last drawing, not the last call, so an ending is not
        // forgotten if a call draws nothing.
        const bool newEnding = ended != endedWhenDrawn_;
        if (!limit_.Due(now_(), newEnding)) return;
        endedWhenDrawn_ = ended;
        // Asked at each redraw, so a resized terminal is followed.
        const int columns = columns_();
        std::vector<std::string> lines, cells;
        for (const WorkerReport& report : reports) {
            lines.push_back(DeviceLine(report, columns));
            cells.push_back(Cell(report));
        }
        // Back to the first line drawn, then every line anew, and nothing left below.
        std::string screen = drawn_ > 0 ? "\x1b[" + std::to_string(drawn_) + "A" : "";
        const std::vector<std::string> shown = FittedToScreen({}, lines, cells, Summary(reports), columns, rows_());
        // Each line is cleared before it is written, or the tail of a longer one would remain. The
        // newline leaves the cursor just below the last line, which is why going up by `drawn_`
        // lands on the first.
        for (const std::string& line : shown) screen += "\r\x1b[K" + line + "\n";
        screen += "\x1b[J";
        // The lines really shown, which may be fewer than the devices when the grid or the summary
        // took their place.
        drawn_ = shown.size();
        WriteBufferedNotingFailure(out_, screen.c_str());
        std::fflush(out_);
        return;
    }
    // Starting at -1 lets tenth 0 count as new, so a device's first 0% is printed.
    shownTenths_.resize(reports.size(), -1);
    shownEnd_.resize(reports.size(), false);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const WorkerReport& report = reports[i];
        const int tenth = report.percent / kPercentPerTenth;
        // Division truncates towards zero, so -5 would give tenth 0 and pass the second test; the
        // sign has to be checked by itself. A jump from 15 to 47 prints one line, with 47%.
        if (report.percent >= 0 && tenth > shownTenths_[i]) {
            shownTenths_[i] = tenth;
            Print(out_, "%s: %d%%\n", DeviceName(report.device).c_str(), report.percent);
        }
        // Show is called again with reports that ended earlier; the flag keeps each ending to one
        // line.
        if (report.finished && !shownEnd_[i]) {
            shownEnd_[i] = true;
            Print(out_, "%s: %s\n", DeviceName(report.device).c_str(), Ending(report).c_str());
        }
    }
    std::fflush(out_);
}

void PrintSummary(const std::vector<WorkerReport>& reports, std::FILE* out, int columns)
{
    const auto orDash = [](const std::string& text) { return text.empty() ? std::string("-") : Printable(text); };
    // In the order they are given up when the room is short: the path first.
    std::vector<Column> optional = {
        {"path", [](const WorkerReport& r) { return Printable(ShortPath(r.device.path)); }},
        {"seconds", [](const WorkerReport& r) { return SecondsCell(r.outcome.seconds); }},
        {"identifier", [orDash](const WorkerReport& r) { return orDash(r.device.identifier); }},
    };
    Column port{"port", [orDash](const WorkerReport& r) { return Fitted(orDash(r.device.port), kWidestPort); }};
    Column result{"result", ResultCell};
    // A column is at least as wide as its title, so the title is not cut unless the column is
    // narrowed later.
    const auto widen = [&reports](Column& column) {
        column.width = std::strlen(column.title);
        for (const WorkerReport& report : reports) column.width = std::max(column.width, column.cell(report).size());
    };
    widen(port);
    widen(result);
    for (Column& column : optional) widen(column);
    // After widen, which sets the width afresh. The column thus has the same width even when every
    // identifier is missing and shows "-".
    optional[2].width = std::max(optional[2].width, kIdentifierWidth);

    const std::size_t room = Room(columns);
    const std::size_t gap = std::strlen(kGap);
    std::size_t used = port.width + gap + result.width;
    for (const Column& column : optional) used += gap + column.width;
    // The path shrinks before any column goes; then columns go, the path first.
    Column& path = optional[0];
    // With port 4, path 30, identifier 24, seconds 7 and result 6 wide, the row uses 79. A room of
    // 69 narrows the path to 20; a room of 49 narrows it to 8, which still uses 57, so the loop
    // below drops it and 47 remain.
    if (used > room && path.width > kNarrowestPath) {
        const std::size_t shrink = std::min(used - room, path.width - kNarrowestPath);
        path.width -= shrink;
        used -= shrink;
    }
    // These pointers, like `path`, lead into `optional` and the two locals, so `optional` must not
    // grow or be reordered from here on.
    std::vector<Column*> shown = {&port};
    std::vector<bool> kept(optional.size(), true);
    // Stops as soon as the row fits. Port and result are not among the candidates, so they stay at
    // any width.
    for (std::size_t i = 0; i < optional.size() && used > room; ++i) {
        kept[i] = false;
        used -= gap + optional[i].width;
    }
    // Back in reading order: port, path, identifier, seconds, result.
    const std::size_t order[] = {0, 2, 1};
    for (const std::size_t i : order)
        if (kept[i]) shown.push_back(&optional[i]);
    shown.push_back(&result);

    // Written at once, so that a failed write is told with its reason.
    std::string table;
    const auto row = [&](const std::function<std::string(const Column&)>& text) {
        std::string line;
        for (const Column* column : shown) {
            // The last cell is not padded, which leaves no blanks at the ends of lines.
            const bool last = column == shown.back();
            const std::string cell = column == &path ? FittedFromEnd(text(*column), column->width)
                                                     : Fitted(text(*column), column->width);
            line += (line.empty() ? "" : kGap) + (last ? cell : Padded(cell, column->width));
        }
        // Cuts a row that is still too long when port and result alone exceed the room.
        table += Fitted(line, room) + "\n";
    };
    row([](const Column& column) { return std::string(column.title); });
    for (const WorkerReport& report : reports) row([&report](const Column& column) { return column.cell(report); });
    WriteNotingFailure(out, table);
}

}  // namespace cli
