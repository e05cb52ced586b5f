// The progress of `update --all`: on a terminal one line per device, redrawn
// in place; otherwise a line whenever a device passes another tenth, and
// when it ends. Then the summary table.
#pragma once

#include <cstdio>
#include <vector>

#include "cli/worker_report.h"

namespace cli {

class ParallelDisplay {
public:
    ParallelDisplay(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}
    void Show(const std::vector<WorkerReport>& reports);

private:
    std::FILE* out_;
    bool terminal_;
    bool drawn_ = false;
    std::vector<int> shownTenths_;
    std::vector<bool> shownEnd_;
};

void PrintSummary(const std::vector<WorkerReport>& reports, std::FILE* out);

// How a device is named in a progress line: its port where known, else its path.
std::string DeviceName(const NeldDevice& device);

}  // namespace cli
