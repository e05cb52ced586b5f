#include "cli/parallel_display.h"

#include <algorithm>
#include <cstring>

namespace cli {
namespace {

constexpr int kBarWidth = 30;
constexpr int kPercentPerTenth = 10;

void Bar(std::FILE* out, int percent)
{
    const int filled = percent < 0 ? 0 : percent * kBarWidth / 100;
    std::fputc('[', out);
    for (int i = 0; i < kBarWidth; ++i) std::fputc(i < filled ? '#' : '.', out);
    std::fprintf(out, "] %3d%%", percent < 0 ? 0 : percent);
}

std::string Ending(const WorkerReport& report)
{
    if (!report.finished) return "";
    return report.Succeeded() ? "  done" : "  FAILED: " + report.result;
}

}  // namespace

std::string DeviceName(const NeldDevice& device) { return device.port.empty() ? device.path : device.port; }

void ParallelDisplay::Show(const std::vector<WorkerReport>& reports)
{
    if (terminal_) {
        // Back to the first device's line, then every line anew.
        if (drawn_) std::fprintf(out_, "\x1b[%zuA", reports.size());
        for (const WorkerReport& report : reports) {
            std::fprintf(out_, "\r\x1b[K%s  ", DeviceName(report.device).c_str());
            Bar(out_, report.percent);
            std::fprintf(out_, "%s\n", Ending(report).c_str());
        }
        drawn_ = true;
        std::fflush(out_);
        return;
    }
    shownTenths_.resize(reports.size(), -1);
    shownEnd_.resize(reports.size(), false);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const WorkerReport& report = reports[i];
        const int tenth = report.percent / kPercentPerTenth;
        if (report.percent >= 0 && tenth > shownTenths_[i]) {
            shownTenths_[i] = tenth;
            std::fprintf(out_, "%s: %d%%\n", DeviceName(report.device).c_str(), report.percent);
        }
        if (report.finished && !shownEnd_[i]) {
            shownEnd_[i] = true;
            std::fprintf(out_, "%s:%s\n", DeviceName(report.device).c_str(), Ending(report).c_str());
        }
    }
    std::fflush(out_);
}

void PrintSummary(const std::vector<WorkerReport>& reports, std::FILE* out)
{
    const auto orDash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    std::size_t portWidth = std::strlen("port"), pathWidth = std::strlen("path");
    for (const WorkerReport& report : reports) {
        portWidth = std::max(portWidth, orDash(report.device.port).size());
        pathWidth = std::max(pathWidth, report.device.path.size());
    }
    const int port = static_cast<int>(portWidth), path = static_cast<int>(pathWidth);
    std::fprintf(out, "%-*s  %-*s  %-24s  %8s  %s\n", port, "port", path, "path", "identifier", "seconds", "result");
    for (const WorkerReport& report : reports) {
        const NeldDevice& device = report.device;
        std::fprintf(out, "%-*s  %-*s  %-24s  %8.3f  %s (exit %d): %s\n", port, orDash(device.port).c_str(), path,
                     device.path.c_str(), orDash(device.identifier).c_str(), report.seconds,
                     report.Succeeded() ? "ok" : "FAILED", report.exit, report.result.c_str());
    }
    std::fflush(out);
}

}  // namespace cli
