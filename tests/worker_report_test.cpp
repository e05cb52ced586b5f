#include <gtest/gtest.h>

#include <string>

#include "cli/station/worker_report.h"
#include "host/processes.h"

namespace {

host::ChildEnd Exited(std::uint32_t code) { return {true, "", 0, code}; }
host::ChildEnd Signalled(int signal) { return {true, "", signal, 0}; }
const host::ChildEnd kNotStarted{false, "Resource temporarily unavailable", 0, 0};

#if defined(_WIN32)
const std::string kExitZero = "exit code 0x00000000";
const std::string kSegv = "a signal";
const std::string kKill = "a signal";
#else
const std::string kExitZero = "exit status 0";
const std::string kSegv = "SIGSEGV";
const std::string kKill = "SIGKILL";
#endif

// What the parent makes of a worker's output and its end, and whether the
// worker recorded its device itself (a result) or left that to the parent.
TEST(WorkerReportTest, AWorkerIsDoneOnlyWhenItSaidSoAndEnded)
{
    struct Case {
        std::vector<std::string> lines;
        host::ChildEnd end;
        bool succeeded;
        int exit;
        std::string result;
        bool recorded;
    };
    const Case cases[] = {
        {{R"({"event":"progress","percent":50})", R"({"event":"result","code":0,"exit":0,"result":"update succeeded","seconds":1.5})"},
         Exited(0), true, 0, "update succeeded", true},
        {{R"({"event":"result","code":4,"exit":4,"result":"the device did not confirm a data block"})"},
         Exited(4), false, 4, "the device did not confirm a data block", true},
        {{R"({"event":"result","code":1,"exit":75,"error":"busy: being updated by process 7"})"},
         Exited(75), false, 75, "busy: being updated by process 7", true},
        {{R"({"event":"result","code":32,"exit":130,"result":"interrupted"})"}, Exited(130), false, 130, "interrupted", true},
        {{R"({"error":"no listed NELD interface has the path p","exit":69})"}, Exited(69), false, 69,
         "no listed NELD interface has the path p", false},
        {{R"({"event":"progress","percent":30})", "garbage", "{\"event\":"}, Signalled(11), false, 139,
         "the worker was ended by signal 11 (" + kSegv + ") before it told its result", false},
        {{R"({"event":"progress","percent":30})"}, Signalled(9), false, 137,
         "the worker was ended by signal 9 (" + kKill + ") before it told its result", false},
        // Its own code, which could be taken for an update's, is not its parent's status.
        {{}, Exited(0), false, 70, "the worker ended without a result (" + kExitZero + ")", false},
#if defined(_WIN32)
        {{}, Exited(0xC0000005), false, 70, "the worker ended without a result (exit code 0xC0000005)", false},
#endif
        {{}, kNotStarted, false, 126, "the worker could not be started: Resource temporarily unavailable", false},
        // Fields of the wrong type or range count as absent: an exit status past
        // a process's range would read as success once the parent exits with it.
        {{R"({"event":"result","exit":256,"code":"0","result":7})"}, Exited(0), false, 1, "", true},
        {{R"({"event":"result","exit":0,"code":0,"result":"update succeeded","seconds":"x"})"}, Exited(0), true, 0,
         "update succeeded", true},
        {{"{\"event\":\"progress\",\"x\":" + std::string(200000, '[') + "}"}, Signalled(11), false, 139,
         "the worker was ended by signal 11 (" + kSegv + ") before it told its result", false},
    };
    for (const Case& c : cases) {
        cli::WorkerReport report;
        for (const std::string& line : c.lines) report.Take(line);
        report.Ended(c.end, 1.5);
        EXPECT_EQ(report.Succeeded(), c.succeeded) << c.result;
        EXPECT_EQ(report.Exit(), c.exit) << c.result;
        EXPECT_EQ(report.Result(), c.result);
        EXPECT_EQ(report.recorded, c.recorded) << c.result;
    }
}

// What a progress event says is taken only when it is a whole percentage.
TEST(WorkerReportTest, ProgressIsAWholePercentageOrNothing)
{
    struct Case {
        const char* line;
        bool taken;
        int percent;
    };
    const Case cases[] = {
        {R"({"event":"progress","percent":40})", true, 40},
        {R"({"event":"progress","percent":"x"})", false, 30},
        {R"({"event":"progress","percent":1e300})", false, 30},
        {R"({"event":"progress","percent":-2147483648})", false, 30},
        {R"({"event":"progress","percent":101})", false, 30},
        {R"({"event":"progress","percent":40.5})", false, 30},
        {R"({"event":7,"percent":40})", false, 30},
    };
    for (const Case& c : cases) {
        cli::WorkerReport report;
        ASSERT_TRUE(report.Take(R"({"event":"progress","percent":30})"));
        EXPECT_EQ(report.Take(c.line), c.taken) << c.line;
        EXPECT_EQ(report.percent, c.percent) << c.line;
    }
}

}  // namespace
