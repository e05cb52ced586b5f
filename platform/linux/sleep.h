// Sleeping as the backend's Sleep does.
#pragma once

#include "platform/win_types.h"

namespace platform::linuxhost {

// Sleeps the whole time even when signals interrupt it, and hardly longer.
void SleepMilliseconds(DWORD milliseconds);

}  // namespace platform::linuxhost
