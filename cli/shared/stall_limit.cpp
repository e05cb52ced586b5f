/*
 * Reads the stall limit from an option's text and words the messages about it. ParseStallLimit
 * gives nothing for text it does not accept, and StallLimitProblem then supplies the usage
 * message; the two reasons tell why something was given up on.
 */
#include "cli/shared/stall_limit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/shared/quoted.h"
#include "cli/shared/value_options.h"

namespace cli {
namespace {
// A day: far beyond any reply, and small enough to count in milliseconds.
constexpr double kLongestLimitSeconds = 24.0 * 60 * 60;
constexpr double kMsPerSecond = 1000.0;

// Uses %g so that whole numbers carry no decimals: 1500 ms shows as "1.5 s" and 60000 ms as "60
// s".
std::string Seconds(std::chrono::milliseconds limit)
{
    const double seconds = std::chrono::duration<double>(limit).count();
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}
}  // namespace

std::optional<std::chrono::milliseconds> ParseStallLimit(const std::string& text)
{
    const std::optional<double> seconds = DecimalSeconds(text);
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused as well.
    if (!seconds || !(*seconds > 0) || *seconds > kLongestLimitSeconds) return std::nullopt;
    // Rounded up so that a tiny limit never becomes zero: 0.0001 s is 0.1 ms and gives 1 ms.
    const auto ms = static_cast<long long>(std::ceil(*seconds * kMsPerSecond));
    return std::chrono::milliseconds(ms);
}

std::string StallLimitProblem(const std::string& text)
{
    return std::string(STALL_OPTION) + " takes a number of seconds above 0 and at most a day, not " + Quoted(text);
}

std::string StalledReason(std::chrono::milliseconds limit) { return "it showed no progress for " + Seconds(limit); }

std::string UnstoppedReason() { return "it had not stopped " + Seconds(STOP_GRACE) + " after the stop request"; }

}  // namespace cli
