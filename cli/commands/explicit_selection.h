// The device selection and the files of a run are never chosen by accident:
// an empty value is refused rather than read as "none", and a NELD_* default
// applies only to the commands that select a device, where the option is not
// given; an empty variable counts as unset, and a bad one is named.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace cli {

struct StationOptions;

// Values of the options as parsed, to be checked and completed.
struct SelectionValues {
    std::string& device;
    StationOptions& station;
};

// The usage error for a --port that is a device path; empty when there is none.
std::string PortValueProblem(const CLI::App& app, const std::string& port);

// Fills the selection options the command line left out from NELD_DEVICE,
// NELD_PORT and NELD_ID; the usage error for a variable that holds no such
// value, else empty.
std::string ApplyEnvironmentDefaults(const CLI::App& app, const SelectionValues& values);

}  // namespace cli
