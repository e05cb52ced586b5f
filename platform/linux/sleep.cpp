/*
 * Passes the backend's sleep to SleepWithAwakeTail, with the count as chrono milliseconds.
 */
#include "platform/linux/sleep.h"

#include <chrono>

#include "platform/awake_tail_sleep.h"

namespace platform::linuxhost {

void SleepMilliseconds(DWORD milliseconds) { SleepWithAwakeTail(std::chrono::milliseconds(milliseconds)); }

}  // namespace platform::linuxhost
