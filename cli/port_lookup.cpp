#include "cli/port_lookup.h"

namespace cli {

// The platform's port query is not there yet; until it is, no port is known.
std::string PortOf(const std::string&) { return {}; }

}  // namespace cli
