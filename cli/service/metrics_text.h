// The station's state in the Prometheus text format: passed and failed
// counters per port and in total, the updates in progress, and a histogram
// of update durations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/outputs/json_output.h"

namespace cli {

inline constexpr const char* METRICS_CONTENT_TYPE = "text/plain; version=0.0.4; charset=utf-8";

// What the service itself has seen of its event streams.
struct StreamCounts {
    std::size_t open = 0;
    std::uint64_t dropped = 0;  // ended because the client took no more: too slow, or gone
};

// `state` as StationControl::State() gives it; a field it lacks counts as 0.
std::string MetricsText(const Json& state, const StreamCounts& streams);

}  // namespace cli
