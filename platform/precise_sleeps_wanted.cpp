/*
 * Holds one process-wide flag, true until a caller sets it otherwise.
 */
#include "platform/timer_resolution.h"

namespace platform {
namespace {
bool wanted = true;
}

bool PreciseSleepsWanted() { return wanted; }
void SetPreciseSleepsWanted(bool value) { wanted = value; }

}  // namespace platform
