/*
 * Sleeps the full time through nanosleep, going on after each signal.
 */
#include "platform/linux/posix_sleep.h"

#include <time.h>

#include <cerrno>

namespace platform::linuxhost {

void SleepMilliseconds(DWORD milliseconds)
{
    constexpr long kNanosecondsPerMillisecond = 1000000;
    timespec remaining{};
    remaining.tv_sec = static_cast<time_t>(milliseconds / 1000);
    remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * kNanosecondsPerMillisecond;
    // The unslept time is written back into remaining, so a retry doesn't start over.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace platform::linuxhost
