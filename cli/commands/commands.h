// The commands of `neld`, over the bound HID library and the current platform.
// Each gives the outcome of its run; the caller renders it.
#pragma once

#include <cstdio>
#include <string>

#include "cli/outputs/run_outcome.h"
#include "cli/shared/console_streams.h"
#include "protocol/channel.h"

namespace cli {

class FailureReasons;
struct Selection;

// The listed interfaces, the one the selection would take marked, or none and why.
RunOutcome ListDevices(Channel& channel, const Selection& selection);
// One read ID held to `target` (the first NELD device when empty). Says why
// it failed from what `reasons` observed; `device` is what is known beforehand.
RunOutcome ReadIdentifier(Channel& channel, const NeldDevice& device, const std::string& target,
                          const FailureReasons& reasons);
RunOutcome CheckImage(const std::string& imageArgument);

}  // namespace cli
