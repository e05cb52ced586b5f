#include "cli/station/station_view.h"

#include <algorithm>

#include "cli/outputs/outcome_text.h"
#include "cli/outputs/write_failure.h"
#include "cli/station/parallel_display.h"
#include "cli/station/port_order.h"

namespace cli {
namespace {

constexpr std::size_t kShaShown = 12;
constexpr std::size_t kPortWidth = 8;
constexpr std::size_t kCellPort = 7;
constexpr int kBarWidth = 20;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;


std::string Clock(double seconds)
{
    const long whole = static_cast<long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole / kSecondsPerHour, whole / kSecondsPerMinute % kSecondsPerMinute,
                  whole % kSecondsPerMinute);
    return text;
}

std::string Header(const StationData& data, double seconds)
{
    return "neld station  " + Printable(data.image.name) + "  sha256 " + data.image.sha256.substr(0, kShaShown) +
           "  passed " + std::to_string(data.passed) + "  failed " + std::to_string(data.failed) + "  updating " +
           std::to_string(data.Updating()) + "  " + Clock(seconds);
}

std::string Phase(const PortState& port)
{
    if (port.paused && port.state != "updating") return "paused";
    if (port.state == "updating") return "attempt " + std::to_string(port.attempt);
    if (port.state == "idle") return port.present ? "waiting" : "empty";
    if (port.state == "passed") return port.present ? "done, unplug" : "done";
    return Printable(port.state == "stalled" ? "STALLED: " + port.reason : "FAILED: " + port.result);
}

std::string PortLine(const PortState& port, std::size_t room)
{
    const std::string counts = "ok " + std::to_string(port.passed) + " fail " + std::to_string(port.failed);
    const bool updating = port.state == "updating";
    const std::string progress = updating ? Bar(port.percent, kBarWidth) + PercentText(port.percent) : "";
    const std::string line = Padded(Fitted(Printable(port.port), kPortWidth), kPortWidth) + "  " + Padded(counts, 16) +
                             (progress.empty() ? "" : progress + "  ") + Phase(port);
    return Fitted(line, room);
}

std::string Cell(const PortState& port)
{
    std::string state;
    if (port.state == "updating") state = PercentText(port.percent);
    else if (port.state == "passed") state = "ok";
    else if (port.state == "failed" || port.state == "stalled") state = "FAIL";
    else state = port.present ? "wait" : "-";
    return Fitted(Printable(port.port), kCellPort) + " " + state;
}

std::string Summary(const StationData& data)
{
    unsigned idle = 0, passed = 0, failed = 0;
    for (const PortState& port : data.ports) {
        if (port.state == "passed") ++passed;
        else if (port.state == "failed" || port.state == "stalled") ++failed;
        else if (port.state != "updating") ++idle;
    }
    return std::to_string(data.ports.size()) + " ports: " + std::to_string(data.Updating()) + " updating, " +
           std::to_string(passed) + " last passed, " + std::to_string(failed) + " last failed, " + std::to_string(idle) +
           " idle";
}

}  // namespace

std::vector<std::string> StationViewLines(const StationData& data, int columns, int rows, double seconds)
{
    const std::size_t room = Room(columns);
    // In the ports' own order, not the order they were plugged: an operator
    // finds port 1-2 after 1-1, as on the page.
    std::vector<const PortState*> ports;
    for (const PortState& port : data.ports) ports.push_back(&port);
    std::stable_sort(ports.begin(), ports.end(),
                     [](const PortState* a, const PortState* b) { return PortBefore(a->port, b->port); });
    std::vector<std::string> lines, cells;
    for (const PortState* port : ports) {
        lines.push_back(PortLine(*port, room));
        cells.push_back(Cell(*port));
    }
    return FittedToScreen({Header(data, seconds)}, lines, cells, Summary(data), columns, rows);
}

std::string PlainEventLine(const Json& event)
{
    const std::string kind = event.value("event", "");
    const auto text = [&event](const char* key) {
        const auto it = event.find(key);
        if (it == event.end() || it->is_null()) return std::string("-");
        return it->is_string() ? Printable(it->get<std::string>()) : it->dump();
    };
    if (kind == "station")
        return "station: image " + Printable(event["image"].value("name", "")) + ", " +
               std::to_string(event["image"].value("size", 0)) + " bytes, sha256 " + event["image"].value("sha256", "");
    if (kind == "plug") return text("port") + ": plugged " + text("path") + (event.contains("id") ? " id " + text("id") : "");
    if (kind == "unplug") return text("port") + ": unplugged";
    if (kind == "progress") {
        const int percent = event.value("percent", 0);
        return percent % 10 == 0 ? text("port") + ": " + std::to_string(percent) + "%" : std::string();
    }
    if (kind == "result")
        return text("port") + ": attempt " + text("attempt") + " " +
               (event.value("exit", 1) == 0 ? "passed" : "FAILED (exit " + text("exit") + "): " + text("error"));
    if (kind == "counts") return "counts: passed " + text("passed") + ", failed " + text("failed");
    if (kind == "stopped") return "stopped: exit " + text("exit");
    if (kind == "paused" || kind == "resumed") return text("port") + ": " + kind;
    return {};
}

void StationScreen::Draw(const StationData& data, bool force)
{
    const auto now = std::chrono::steady_clock::now();
    if (!limit_.Due(now.time_since_epoch(), force)) return;
    const auto [columns, rows] = size_();
    const double seconds = std::chrono::duration<double>(now - data.started).count();
    const std::vector<std::string> lines = StationViewLines(data, columns, rows, seconds);
    std::string screen;
    // Back to the first line drawn, every line anew, and nothing left below.
    if (drawn_ > 0) screen += "\x1b[" + std::to_string(drawn_) + "A";
    for (const std::string& line : lines) screen += "\r\x1b[K" + line + "\n";
    screen += "\x1b[J";
    drawn_ = lines.size();
    WriteNotingFailure(out_, screen);
}

}  // namespace cli
