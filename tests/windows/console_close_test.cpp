// The console closing in the middle of an update, as Windows tells it: the
// handler runs on a thread of its own while the update goes on, and the
// process ends once the handler returns.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/console.h"
#include "host/windows/console_events.h"
#include "neld_fixture.h"

namespace {

// Long enough for the rest of a simulated run, short enough for a test.
constexpr DWORD kTestGraceMs = 1000;
// Each step sends a report and reads the echo, each after a lookup: the
// console closes during the fourth step.
constexpr unsigned kClosedAtLookup = 8;

class ConsoleCloseTest : public test::NeldTest {};

TEST_F(ConsoleCloseTest, ClosingTheConsoleStopsBetweenStepsAndHoldsTheProcessUntilTheStopIsRecorded)
{
    for (const DWORD event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
        auto device = AddDevice();
        const std::string image = Image("image.neld", 70);
        std::thread handler;
        std::atomic<bool> handlerReturned{false};
        BOOL answer = FALSE;
        unsigned lookups = 0;
        world.beforeEnumeration = [&](unsigned) {
            if (++lookups != kClosedAtLookup) return;
            handler = std::thread([&] {
                answer = host::win32::AnswerConsoleEvent(event, kTestGraceMs);
                handlerReturned = true;
            });
            // The step under way ends before the request is looked at.
            while (!host::InterruptScope::Requested()) std::this_thread::yield();
        };

        EXPECT_EQ(Neld({"--history", history, "update", image}), 130) << event;
        EXPECT_FALSE(handlerReturned) << "the system would have ended the process before the stop was recorded";
        ASSERT_TRUE(handler.joinable()) << event;
        handler.join();
        EXPECT_TRUE(answer) << event;

        EXPECT_NE(Err().find("neld: interrupted after step 4 of 74;"), std::string::npos) << Err();
        const auto lines = HistoryLines();
        ASSERT_FALSE(lines.empty()) << event;
        EXPECT_EQ(lines.back()["result"], "interrupted") << event;
        world.interfaces.clear();
        world.beforeEnumeration = nullptr;
    }
    EXPECT_EQ(HistoryLines().size(), 3u);
}

}  // namespace
