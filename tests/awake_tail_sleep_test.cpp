// The device's pauses are minimums: a sleep that ends early would send the
// next report too soon. Whatever the sleep has learned, it never ends early.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/awake_tail_sleep.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

TEST(AwakeTailSleep, NeverEndsBeforeTheTimeAsked)
{
    for (const microseconds asked : {microseconds(0), microseconds(1000), microseconds(5000), microseconds(10000),
                                     microseconds(250), microseconds(5000)}) {
        const steady_clock::time_point start = steady_clock::now();
        platform::SleepWithAwakeTail(asked);
        EXPECT_GE(steady_clock::now() - start, asked) << asked.count() << " us";
    }
}

}  // namespace
