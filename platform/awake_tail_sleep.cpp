#include "platform/awake_tail_sleep.h"

#include <algorithm>
#include <thread>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::nanoseconds;

// Beyond this the system's sleep is coarse (a millisecond tick): waiting
// awake would burn the processor for little, so the sleep is left as it is.
constexpr nanoseconds kLongestAwakeTail = microseconds(300);
constexpr nanoseconds kFirstGuess = microseconds(100);
constexpr nanoseconds kSafetyMargin = microseconds(10);
// A late wake counts at once; an early one lowers the guess by an eighth of
// the difference, so one slow moment does not keep the processor awake long.
constexpr int kDecayShare = 8;

// Per thread: each sleeping thread learns its own lateness without a lock.
thread_local nanoseconds lateness = kFirstGuess;

void Learn(nanoseconds late)
{
    if (late > lateness) lateness = late;
    else lateness -= (lateness - late) / kDecayShare;
}

}  // namespace

void SleepWithAwakeTail(nanoseconds duration)
{
    const Clock::time_point deadline = Clock::now() + duration;
    const nanoseconds tail = lateness + kSafetyMargin <= kLongestAwakeTail ? lateness + kSafetyMargin : nanoseconds(0);
    const Clock::time_point wake = deadline - tail;
    if (wake > Clock::now()) {
        std::this_thread::sleep_until(wake);
        Learn(std::max(nanoseconds(0), std::chrono::duration_cast<nanoseconds>(Clock::now() - wake)));
    }
    while (Clock::now() < deadline) std::this_thread::yield();
}

}  // namespace platform
