// The commands of `neld`, over the bound HID library and the current platform.
// Each gives the outcome of its run; the caller renders it.
#pragma once

#include <cstdio>
#include <string>

#include "cli/run_outcome.h"

namespace cli {

class FailureReasons;
struct Selection;

struct Console {
    std::FILE* out;
    std::FILE* err;
    bool errIsTerminal;
};

// The listed interfaces, the one the selection would take marked, or none and why.
RunOutcome ListDevices(const Selection& selection);
// Says why it failed from what `reasons` observed; `device` is what is known beforehand.
RunOutcome ReadIdentifier(const NeldDevice& device, const FailureReasons& reasons);
RunOutcome CheckImage(const std::string& imageArgument);

// Words for an update's result code.
const char* DescribeUpdateResult(unsigned code);

}  // namespace cli
