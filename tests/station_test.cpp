#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sstream>
#include <thread>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "cli/outputs/json_output.h"
#include "cli/shared/stall_limit.h"
#include "cli/shared/stop_request.h"
#include "cli/station/station_state.h"
#include "cli/station/station_view.h"
#include "neld_fixture.h"

namespace {

using test::HexOf;

const sim::Identifier kA = {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
const sim::Identifier kB = {0xB0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};

class StationTest : public test::NeldTest {
protected:
    // Plays the operator: each plug stays in for `stay` enumerations after its
    // update is recorded, comes out, and `stay` enumerations later the next
    // one goes in.
    void Operate(std::vector<std::shared_ptr<sim::NeldDevice>> plugs, unsigned stay)
    {
        for (auto& device : plugs) device->Unplug();
        plugs.front()->Plug();
        world.beforeEnumeration = [this, plugs, stay, current = std::size_t{0}, since = 0u,
                                   out = false](unsigned) mutable {
            if (!out) {
                if (HistoryLines().size() <= current || ++since <= stay) return;
                plugs[current]->Unplug();
                out = true;
                since = 0;
                return;
            }
            if (++since <= stay || current + 1 >= plugs.size()) return;
            plugs[++current]->Plug();
            out = false;
            since = 0;
        };
    }
};

TEST_F(StationTest, EachPlugIsUpdatedOnceAndAFailureDoesNotEndTheLoop)
{
    auto a = AddDevice(kA);
    auto b = AddDevice(kB);
    b->faults.failWrite = 4;  // after its identifier, start and header: its first block
    Operate({a, b, a}, 8);
    const std::string image = Image("image.neld", 70);
    EXPECT_EQ(Neld({"--json", "--history", history, "update", "--each", "--count", "3", image}), 4)
        << "the status says one failed";

    std::vector<std::pair<std::string, int>> results;
    for (const auto& document : OutDocuments()) {
        if (document.value("event", "") == "result") results.emplace_back(document["id"], document["code"]);
    }
    const std::vector<std::pair<std::string, int>> expected = {{HexOf(kA), 0}, {HexOf(kB), 4}, {HexOf(kA), 0}};
    EXPECT_EQ(results, expected);
    EXPECT_EQ(a->Starts(), 2u) << "once for each of its two plugs";
    EXPECT_EQ(b->Starts(), 1u);
    EXPECT_EQ(a->ReassembledImage(), test::AsDeviceSeesIt(sample::MakeImage(70)));
    EXPECT_EQ(HistoryLines().size(), 3u);
}

TEST_F(StationTest, APlugOnAnyPortIsTakenWhileAnotherStillHoldsItsFinishedDevice)
{
    auto a = AddDevice(kA);
    auto b = AddDevice(kB);
    const std::string image = Image("image.neld", 5);
    // Neither is ever unplugged: each is updated once, one after the other.
    EXPECT_EQ(Neld({"--json", "--history", history, "update", "--each", "--count", "2", image}), 0);
    EXPECT_EQ(a->Starts(), 1u);
    EXPECT_EQ(b->Starts(), 1u);
    EXPECT_EQ(HistoryLines().size(), 2u);
}

// No device limit is given, so only the stop request can end these runs.
TEST_F(StationTest, AStopRequestEndsTheStationBetweenDevices)
{
    auto a = AddDevice(kA);
    world.beforeEnumeration = [this](unsigned) {
        if (HistoryLines().size() == 1) cli::RequestStop();
    };
    EXPECT_EQ(Neld({"--history", history, "update", "--each", Image("image.neld", 5)}), 130);
    // The request outlives the run that obeyed it, so it is cleared before the next run in this
    // process.
    cli::ClearStopRequest();
    EXPECT_EQ(a->Starts(), 1u);
    EXPECT_NE(Err().find("neld: interrupted after 1 device\n"), std::string::npos) << Err();
    EXPECT_NE(Out().find("neld: updating " + world.interfaces[0].path + ", identifier " + HexOf(kA)),
              std::string::npos)
        << Out();

#if !defined(_WIN32)
    // Stopped within the first device's update, no device was updated.
    world.beforeEnumeration = [a](unsigned) {
        // The first run left one start and one history line behind, so the second start marks the
        // moment when this run's update is under way and not yet recorded.
        if (a->Starts() == 2) std::raise(SIGINT);
    };
    EXPECT_EQ(Neld({"--history", history, "update", "--each", Image("image.neld", 5)}), 130);
    cli::ClearStopRequest();
    EXPECT_NE(Err().find("neld: interrupted during the update of device 1, after 0 devices\n"), std::string::npos)
        << Err();
#endif
}

#if !defined(_WIN32)
TEST_F(StationTest, EachResultReachesTheOutputWhenItsUpdateEnds)
{
    AddDevice(kA);
    std::string delivered;
    world.beforeEnumeration = [this, &delivered](unsigned) {
        // Takes one snapshot, at the first enumeration after the result is recorded and before the
        // stop is requested. Output held back until the run ends would be missing from it.
        if (HistoryLines().size() != 1 || cli::StopRequested()) return;
        delivered = console->OutDelivered();
        cli::RequestStop();
    };
    EXPECT_EQ(Neld({"--history", history, "update", "--each", Image("image.neld", 5)}), 130);
    cli::ClearStopRequest();
    EXPECT_NE(delivered.find("neld: update succeeded (code 0x00)\n"), std::string::npos) << delivered;
}
#endif

// Neither run has a device limit or a stop request, so each returns only because the image fails.
// The device is plugged in, yet it is not even asked for its identifier.
TEST_F(StationTest, AnImageThatCannotBeSentEndsTheStationAtOnce)
{
    auto a = AddDevice(kA);
    EXPECT_EQ(Neld({"update", "--each", (dir.Path() / "missing.neld").string()}), 66);
    EXPECT_EQ(Neld({"update", "--each", dir.Write("short.neld", std::vector<std::uint8_t>(40)).string()}), 16);
    EXPECT_EQ(a->Writes(), 0u);
}

// --stall takes decimal seconds above none, the same for every mode that reads
// it; what strtod would also take (signs, exponents, hex, inf) is refused.
TEST_F(StationTest, TheStallLimitIsDecimalSecondsAboveNone)
{
    struct Row {
        const char* text;
        long long ms;  // -1: refused
    };
    const Row rows[] = {{"1", 1000},   {"0.5", 500},  {"2.25", 2250}, {"0.0001", 1}, {"86400", 86400000},
                        {"0", -1},     {"0.0", -1},   {"", -1},       {"-1", -1},    {"+1", -1},
                        {"1e3", -1},   {"0x10", -1},  {"inf", -1},    {"nan", -1},   {"1.", -1},
                        {".5", -1},    {"86401", -1}, {" 1", -1},     {"1s", -1}};
    for (const Row& row : rows) {
        const std::optional<std::chrono::milliseconds> limit = cli::ParseStallLimit(row.text);
        EXPECT_EQ(limit ? limit->count() : -1, row.ms) << "'" << row.text << "'";
    }
    const std::string image = Image("image.neld", 1);
    EXPECT_EQ(Neld({"--no-history", "update", "--stall", "1", image}), 64);
    EXPECT_NE(Err().find("--stall can be used only with --all"), std::string::npos) << Err();
    EXPECT_EQ(Neld({"--no-history", "update", "--all", "--stall", "1e3", image}), 64);
    EXPECT_NE(Err().find("--stall takes a number of seconds"), std::string::npos) << Err();
}

#if !defined(_WIN32)
// The station's lines go to a stdout that nobody reads (a pipe, full): the
// state still answers its views and takes every port's events, and once the
// pipe is read again every line comes out, in order, the last one last.
TEST(StationStateTest, AStdoutThatBlocksHoldsUpNeitherTheStateNorThePorts)
{
    constexpr int kPipeRoom = 4096;
    constexpr int kPorts = 4;
    constexpr int kEventsPerPort = 40;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETPIPE_SZ, kPipeRoom);
    std::FILE* out = ::fdopen(ends[1], "w");
    ASSERT_NE(out, nullptr);
    {
        cli::StationState state(cli::ImageFacts{"image.neld", 1, std::string(64, 'a')}, cli::Json::object(),
                                [out](const cli::StationEvent& event) { cli::PrintJson(out, *event.body); });
        // Each line is longer than a tenth of the pipe: it is full long before the last.
        const std::string padding(kPipeRoom / 10, 'x');
        const std::uint64_t before = state.LatestEventId();
        std::vector<std::thread> ports;
        for (int port = 0; port < kPorts; ++port)
            ports.emplace_back([&state, &padding, port] {
                for (int i = 0; i < kEventsPerPort; ++i)
                    state.Change([&](cli::StationData& data) -> std::vector<cli::Json> {
                        data.Port(std::to_string(port)).percent = i;
                        return {cli::Json{{"event", "progress"}, {"port", std::to_string(port)}, {"percent", i}, {"pad", padding}}};
                    });
            });
        for (std::thread& port : ports) port.join();
        const cli::Json shown = state.State();
        ASSERT_EQ(shown["ports"].size(), static_cast<std::size_t>(kPorts));
        for (const cli::Json& port : shown["ports"]) EXPECT_EQ(port["percent"], kEventsPerPort - 1);
        EXPECT_EQ(state.LatestEventId() - before, static_cast<std::uint64_t>(kPorts * kEventsPerPort));
        state.Change([](cli::StationData&) -> std::vector<cli::Json> { return {cli::Json{{"event", "stopped"}}}; });

        std::string read;
        std::thread reader([&read, from = ends[0]] {
            char buffer[kPipeRoom];
            for (ssize_t got; (got = ::read(from, buffer, sizeof buffer)) > 0;) read.append(buffer, static_cast<std::size_t>(got));
        });
        state.End();
        std::fclose(out);
        reader.join();
        ::close(ends[0]);

        std::vector<int> last(kPorts, -1);
        std::vector<std::string> kinds;
        std::istringstream lines(read);
        for (std::string line; std::getline(lines, line);) {
            const cli::Json event = cli::Json::parse(line);
            kinds.push_back(event["event"]);
            if (event["event"] != "progress") continue;
            int& before = last[std::stoi(event["port"].get<std::string>())];
            EXPECT_EQ(event["percent"], before + 1) << "each port's lines in the order of its events";
            before = event["percent"];
        }
        EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kPorts * kEventsPerPort + 1));
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.back(), "stopped");
        for (const int seen : last) EXPECT_EQ(seen, kEventsPerPort - 1);
    }
}
#endif

// The terminal shows the ports in their own order, each number by its value,
// whatever order they were plugged in: as lines, and as the grid's cells.
TEST(StationViewTest, PortsAreShownInTheirOwnOrder)
{
    cli::StationData data;
    data.image = cli::ImageFacts{"image.neld", 1, std::string(64, 'a')};
    for (const char* port : {"1-10", "1-2", "2-1", "1-1", "1-2.3", "1-2.10"}) data.Port(port).present = true;
    const std::vector<std::string> order = {"1-1", "1-2", "1-2.3", "1-2.10", "1-10", "2-1"};
    struct Case {
        const char* name;
        int rows;
    } cases[] = {{"a line each", 24}, {"a grid", 4}};
    for (const Case& c : cases) {
        const std::vector<std::string> lines = cli::StationViewLines(data, 80, c.rows, 0);
        std::vector<std::string> shown;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::istringstream words(lines[i]);
            for (std::string word; words >> word;)
                if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])) && word.find('-') != std::string::npos)
                    shown.push_back(word);
        }
        EXPECT_EQ(shown, order) << c.name;
    }
}

// A client of the events holds an id of this run or of an earlier one (the
// station restarted while it was away, and this run has since emitted more
// events than that one did): only this run's own ids are taken as a place in
// its events; 0 asks for every one still buffered.
TEST(StationStateTest, AnIdOfAnEarlierRunIsNoPlaceInThisRunsEvents)
{
    const auto started = std::chrono::system_clock::time_point{} + std::chrono::hours(500000);
    const auto Run = [](std::chrono::system_clock::time_point at, int events) {
        auto state = std::make_unique<cli::StationState>(cli::ImageFacts{"image.neld", 1, std::string(64, 'a')},
                                                         cli::Json::object(), [](const cli::StationEvent&) {}, at);
        for (int i = 0; i < events; ++i)
            state->Change([i](cli::StationData&) -> std::vector<cli::Json> { return {cli::Json{{"percent", i}}}; });
        return state;
    };
    const std::uint64_t earlier = Run(started, 3)->LatestEventId();
    const auto state = Run(started + std::chrono::seconds(5), 10);
    const std::uint64_t first = state->LatestEventId() - 9;

    struct Case {
        const char* name;
        std::uint64_t after;
        bool missed;
        std::size_t events;
    };
    const Case cases[] = {
        {"an id of the earlier run", earlier, true, 10},
        {"0", 0, false, 10},
        {"this run's fourth", first + 3, false, 6},
        {"this run's latest", first + 9, false, 0},
    };
    for (const Case& c : cases) {
        const cli::EventsSince since = state->WaitEventsAfter(c.after, std::chrono::milliseconds(0));
        EXPECT_EQ(since.missed, c.missed) << c.name;
        ASSERT_EQ(since.events.size(), c.events) << c.name;
        if (c.events > 0) {
            EXPECT_EQ(since.events.back().id, first + 9) << c.name;
        }
    }
}

}  // namespace
