// Option values that would make a command do something else than asked:
// refused as usage errors before any file or device is touched.
#pragma once

#include <string>

namespace cli {

// Each returns the message for a refused value, or an empty text.

// An empty path would mean any device; a value like "--simulate" is an option
// the shell script meant as such, not a path.
std::string DeviceOptionProblem(const std::string& device);

// The trace replaces its file, so it must not be the image being sent (by
// identity, so a link to the image is the image too).
std::string TraceOptionProblem(const std::string& trace, const std::string& imageFile);

}  // namespace cli
