/*
 * Takes the count from the environment: unset, zero or not wholly a number gives 1, and one too
 * large is capped.
 */
#include "cli/simulated_devices.h"

#include <cstdlib>

namespace cli {

unsigned SimulatedDeviceCount()
{
    const char* text = std::getenv(SIMULATED_DEVICES_VARIABLE);
    if (text == nullptr) return 1;
    char* end = nullptr;
    const unsigned long count = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || count == 0) return 1;
    return count > MAX_SIMULATED_DEVICES ? MAX_SIMULATED_DEVICES : static_cast<unsigned>(count);
}

}  // namespace cli
