// The console closing in the middle of an update, as Windows tells it: the
// handler runs on a thread of its own while the update goes on, and the
// process ends once the handler returns.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/console.h"
#include "host/stop_repeats.h"
#include "host/windows/console_events.h"
#include "neld_fixture.h"

namespace {

// Long enough for the rest of a simulated run, short enough for a test.
constexpr DWORD kTestGraceMs = 1000;
const host::win32::ConsoleEventTimes kTestTimes{kTestGraceMs, kTestGraceMs, [](UINT) {}};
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
                answer = host::win32::AnswerConsoleEvent(event, kTestTimes);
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

// Ctrl-C twice: at once, as one press reaching the process twice, it is one
// request; pressed again later, the process ends itself with 130 once the
// stop had its moment to be recorded, never through the default handler
// (which would end it with no record). Either way the update stops between
// two steps and is recorded once.
TEST_F(ConsoleCloseTest, CtrlCAgainIsOneRequestSoonAfterAndEndsWith130Later)
{
    struct Row {
        const char* name;
        DWORD pause;  // between the two presses
        bool endsItself;
    };
    // Past the window in which a repeat is the same request.
    const DWORD later = static_cast<DWORD>(host::STOP_REPEAT_WINDOW_MS) + 100;
    const Row rows[] = {{"at once", 0, false}, {"later", later, true}};
    static std::atomic<UINT> endedWith{0};
    const host::win32::ConsoleEventTimes times{kTestGraceMs, kTestGraceMs, [](UINT status) { endedWith = status; }};
    for (const Row& row : rows) {
        auto device = AddDevice();
        const std::string image = Image("image.neld", 70);
        std::thread presses;
        std::atomic<int> answers{0};
        unsigned lookups = 0;
        endedWith = 0;
        world.beforeEnumeration = [&](unsigned) {
            if (++lookups != kClosedAtLookup) return;
            presses = std::thread([&] {
                answers += host::win32::AnswerConsoleEvent(CTRL_C_EVENT, times);
                ::Sleep(row.pause);
                answers += host::win32::AnswerConsoleEvent(CTRL_C_EVENT, times);
            });
            while (!host::InterruptScope::Requested()) std::this_thread::yield();
        };

        EXPECT_EQ(Neld({"--history", history, "update", image}), 130) << row.name;
        ASSERT_TRUE(presses.joinable()) << row.name;
        presses.join();
        EXPECT_EQ(answers, 2) << row.name << ": the default handler would have ended the process";
        EXPECT_EQ(endedWith, row.endsItself ? 130u : 0u) << row.name;
        EXPECT_NE(Err().find("neld: interrupted after step 4 of 74;"), std::string::npos) << Err();
        world.interfaces.clear();
        world.beforeEnumeration = nullptr;
    }
    const auto lines = HistoryLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_EQ(line["result"], "interrupted");
}

}  // namespace
