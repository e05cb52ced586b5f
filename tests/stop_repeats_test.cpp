#include <gtest/gtest.h>

#include <vector>

#include "host/stop_repeats.h"

namespace {

using host::StopMeaning;
using host::StopSource;

// What each request of a sequence means: a repeat soon after, or one from
// the system, is the first request again; only the keys pressed again later
// mean out now, and never to a process that takes every stop as one.
TEST(StopRepeatsTest, OnlyKeysPressedAgainLaterMeanOutNow)
{
    struct Request {
        StopSource source;
        std::int64_t atMs;
        StopMeaning meaning;
    };
    struct Row {
        const char* name;
        bool everyStopAsOne;
        std::vector<Request> requests;
    };
    constexpr std::int64_t later = host::STOP_REPEAT_WINDOW_MS;
    const Row rows[] = {
        {"Ctrl-C twice within 1 ms", false,
         {{StopSource::Keys, 1000, StopMeaning::First}, {StopSource::Keys, 1000, StopMeaning::Same}}},
        {"a hang-up twice", false,
         {{StopSource::System, 1000, StopMeaning::First}, {StopSource::System, 1001, StopMeaning::Same}}},
        {"a hang-up, then another much later", false,
         {{StopSource::System, 1000, StopMeaning::First}, {StopSource::System, 1000 + 10 * later, StopMeaning::Same}}},
        {"Ctrl-C, then again later", false,
         {{StopSource::Keys, 1000, StopMeaning::First}, {StopSource::Keys, 1000 + later, StopMeaning::OutNow}}},
        {"a hang-up, then Ctrl-C later", false,
         {{StopSource::System, 1000, StopMeaning::First}, {StopSource::Keys, 1000 + later, StopMeaning::OutNow}}},
        // The window runs from the latest repeat.
        {"Ctrl-C held down", false,
         {{StopSource::Keys, 1000, StopMeaning::First},
          {StopSource::Keys, 1000 + later - 1, StopMeaning::Same},
          {StopSource::Keys, 1000 + 2 * later - 2, StopMeaning::Same}}},
        {"a worker's Ctrl-C again later", true,
         {{StopSource::Keys, 1000, StopMeaning::First}, {StopSource::Keys, 1000 + later, StopMeaning::Same}}},
    };
    for (const Row& row : rows) {
        host::StopRepeats repeats;
        if (row.everyStopAsOne) repeats.TakeEveryStopAsOne();
        for (std::size_t i = 0; i < row.requests.size(); ++i) {
            const Request& request = row.requests[i];
            EXPECT_EQ(repeats.Take(request.source, request.atMs), request.meaning) << row.name << ", request " << i;
        }
        repeats.Forget();
        EXPECT_EQ(repeats.Take(StopSource::Keys, 0), StopMeaning::First) << row.name;
    }
}

}  // namespace
