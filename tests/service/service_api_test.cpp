// The station's HTTP API over a station the test drives: every route with
// what it answers and what it asks of the station, and the events with
// their ids, a comeback with Last-Event-ID, and one that comes too late.
#include <functional>
#include <regex>
#include <string>

#include "cli/service/event_frames.h"
#include "service/service_fixture.h"

namespace test {
namespace {

using cli::Json;
using cli::StopMode;

// Drives a running HttpService through an httplib client, with a FakeStation behind it, and checks
// both the answer and what reached the station. The route test walks a table, building a fresh
// service for each row and then running the row's own check. The event tests publish on the
// station and read the stream back through ReadEvents, which cuts the bytes into frames and hangs
// up once it has enough. Ids start at 1 on a fresh station, so the expected id lists follow from
// the order of the Publish calls.
struct ApiCase {
    const char* name;
    const char* method;
    const char* path;
    const char* body;
    bool token;
    int status;
    // Runs after the status comparison and sees the station as the request left it, so a row can
    // check side effects as well as the body.
    std::function<void(const httplib::Response&, const FakeStation&)> check;
};

Json BodyJson(const httplib::Response& res) { return Json::parse(res.body); }

// One value of the metrics text, by its line's name and labels.
double Metric(const std::string& text, const std::string& series)
{
    std::istringstream lines(text);
    // The space after the series keeps a name from matching a longer one that starts the same way.
    // For "neld_station_passed_total", the line "neld_station_passed_total 3" yields 3.
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, series.size() + 1, series + " ") == 0) return std::stod(line.substr(series.size() + 1));
    ADD_FAILURE() << "no " << series << " in\n" << text;
    // The failure is already recorded above; -1 only lets the caller go on, and it equals none of
    // the values expected here.
    return -1;
}

TEST_F(ServiceTest, EachRouteAnswersAndAsksTheStationForWhatItSays)
{
    const ApiCase cases[] = {
        {"state", "GET", "/api/state", "", false, 200,
         [](const httplib::Response& res, const FakeStation& station) {
             EXPECT_EQ(res.get_header_value("Content-Type"), "application/json");
             EXPECT_EQ(BodyJson(res), station.State());
         }},
        {"metrics", "GET", "/metrics", "", false, 200,
         [](const httplib::Response& res, const FakeStation&) {
             EXPECT_EQ(res.get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
             EXPECT_EQ(Metric(res.body, "neld_station_port_passed_total{port=\"1-1\"}"), 2);
             EXPECT_EQ(Metric(res.body, "neld_station_port_failed_total{port=\"1-3\"}"), 1);
             EXPECT_EQ(Metric(res.body, "neld_station_passed_total"), 3);
             EXPECT_EQ(Metric(res.body, "neld_station_failed_total"), 2);
             EXPECT_EQ(Metric(res.body, "neld_station_updates_in_progress"), 1);
             EXPECT_EQ(Metric(res.body, "neld_station_update_duration_seconds_bucket{le=\"1\"}"), 1);
             // The buckets are cumulative, as the Prometheus text format requires, so 4 here
             // includes the one update already counted under le="1". The state's counts are
             // expected unchanged; summing them again would give 5.
             EXPECT_EQ(Metric(res.body, "neld_station_update_duration_seconds_bucket{le=\"5\"}"), 4);
             EXPECT_EQ(Metric(res.body, "neld_station_update_duration_seconds_bucket{le=\"30\"}"), 4);
             // The +Inf bucket must equal the total count. The fifth update, slower than 30,
             // appears only here.
             EXPECT_EQ(Metric(res.body, "neld_station_update_duration_seconds_bucket{le=\"+Inf\"}"), 5);
             EXPECT_EQ(Metric(res.body, "neld_station_update_duration_seconds_sum"), 61.5);
             EXPECT_EQ(Metric(res.body, "neld_station_update_duration_seconds_count"), 5);
         }},
        {"page", "GET", "/", "", false, 200,
         [](const httplib::Response& res, const FakeStation&) {
             EXPECT_EQ(res.get_header_value("Content-Type"), "text/html; charset=utf-8");
             EXPECT_NE(res.body.find("Успешно"), std::string::npos);
             EXPECT_NE(res.body.find("Ошибка 0x"), std::string::npos);
             // Nothing from outside: no address of another host, no file of ours.
             EXPECT_EQ(res.body.find("http"), std::string::npos);
             EXPECT_EQ(res.body.find(" src="), std::string::npos);
             EXPECT_NE(res.get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
         }},
        {"stop now", "POST", "/api/stop", R"({"mode":"now"})", true, 202,
         [](const httplib::Response& res, const FakeStation& station) {
             EXPECT_EQ(BodyJson(res), (Json{{"stopping", "now"}}));
             // Compares the whole list, so a stop passed on twice would fail as surely as one
             // never passed on.
             EXPECT_EQ(station.Stops(), std::vector<StopMode>{StopMode::Now});
         }},
        {"stop drain", "POST", "/api/stop", R"({"mode":"drain"})", true, 202,
         [](const httplib::Response&, const FakeStation& station) {
             EXPECT_EQ(station.Stops(), std::vector<StopMode>{StopMode::Drain});
         }},
        {"pause", "POST", "/api/ports/1-2/pause", "", true, 200,
         [](const httplib::Response& res, const FakeStation& station) {
             EXPECT_EQ(BodyJson(res), (Json{{"port", "1-2"}, {"paused", true}}));
             // Index 1 is port 1-2 in FourPortState, so this shows that the pause reached the port
             // named in the path.
             EXPECT_EQ(station.State()["ports"][1]["paused"], true);
         }},
        {"resume", "POST", "/api/ports/1-2/resume", "", true, 200,
         [](const httplib::Response& res, const FakeStation& station) {
             EXPECT_EQ(BodyJson(res), (Json{{"port", "1-2"}, {"paused", false}}));
             EXPECT_EQ(station.State()["ports"][1]["paused"], false);
         }},
        {"unknown port", "POST", "/api/ports/7-7/pause", "", true, 404,
         [](const httplib::Response& res, const FakeStation& station) {
             EXPECT_EQ(BodyJson(res)["error"], "the station has no port 7-7");
             EXPECT_TRUE(station.Pauses().empty());
         }},
    };
    for (const ApiCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces both the station and the service, so stops and pauses recorded by an earlier
        // row cannot leak into this one. The state must be set and the client made after this
        // call, because the station is new and the port may differ.
        Serve(kToken);
        station->SetState(FourPortState());
        auto client = Client();
        const httplib::Headers headers = c.token ? WithToken() : httplib::Headers{};
        const httplib::Result res = std::string(c.method) == "GET" ? client->Get(c.path, headers)
                                                                   : client->Post(c.path, headers, c.body, "application/json");
        // Stops here when no answer came, because the lines below dereference the result.
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, c.status) << res->body;
        c.check(*res, *station);
    }
}

// The frames of an event stream, read until `count` events came.
struct Stream {
    std::vector<std::uint64_t> ids;
    std::vector<Json> bodies;
    std::vector<std::string> kinds;
};

// Blocks until the receiver below has collected count events or the request ends by itself, so a
// short list means the stream closed or timed out early. The once_open callback runs on the
// reading thread, inside the request.
Stream ReadEvents(httplib::Client& client, const httplib::Headers& headers, std::size_t count, const std::function<void()>& once_open)
{
    Stream stream;
    std::string pending;
    bool opened = false;
    client.Get("/api/events", headers, [&](const char* data, std::size_t size) {
        // The first bytes show that the service has begun to answer, so events published by
        // once_open arrive on a stream that is already open.
        if (!opened) {
            opened = true;
            once_open();
        }
        // Network pieces need not line up with frames. An incomplete frame stays in pending until
        // the blank line that ends it arrives, and one piece may complete several frames.
        pending.append(data, size);
        for (std::size_t end; (end = pending.find("\n\n")) != std::string::npos;) {
            const std::string frame = pending.substr(0, end);
            pending.erase(0, end + 2);
            std::smatch id, payload, kind;
            // Frames without a data line, such as comments that keep the connection alive, are not
            // events and do not count. The first group anchors the field to a line start, so the
            // value is in group 2.
            if (!std::regex_search(frame, payload, std::regex("(^|\n)data: (.*)"))) continue;
            std::regex_search(frame, id, std::regex("(^|\n)id: ([0-9]+)"));
            std::regex_search(frame, kind, std::regex("(^|\n)event: (.*)"));
            // Each frame with data must also carry an id: without one the group is empty and
            // std::stoull throws.
            stream.ids.push_back(std::stoull(id[2]));
            stream.bodies.push_back(Json::parse(payload[2].str()));
            // An event stream frame with no event field has the type "message" by the standard, so
            // that name is filled in here.
            stream.kinds.push_back(kind.empty() ? "message" : kind[2].str());
        }
        // Returning false makes httplib abandon the request. That is the normal end here, which is
        // why the result of Get is not looked at. Frames that arrived in the same piece are all
        // kept, so the list can be longer than count.
        return stream.ids.size() < count;
    });
    return stream;
}

TEST_F(ServiceTest, EventsCarryTheStationsIdsAndAComebackGetsWhatItMissed)
{
    // Takes id 1 before any client connects; the live stream below must not contain it.
    station->Publish(Json{{"event", "station"}});
    auto client = Client();

    // A new stream starts with what happens next.
    const Stream live = ReadEvents(*client, {}, 2, [&] {
        station->Publish(Json{{"event", "plug"}, {"port", "1-1"}});
        station->Publish(Json{{"event", "progress"}, {"port", "1-1"}, {"percent", 50}});
    });
    EXPECT_EQ(live.ids, (std::vector<std::uint64_t>{2, 3}));
    EXPECT_EQ(live.bodies[1], (Json{{"event", "progress"}, {"port", "1-1"}, {"percent", 50}}));

    station->Publish(Json{{"event", "result"}, {"port", "1-1"}, {"code", 0}});
    // Last-Event-ID names the last event already seen, so 2 brings 3 and 4. Event 3 was sent on
    // the first stream too: what is replayed depends on the header, not on earlier connections.
    const Stream resumed = ReadEvents(*client, {{"Last-Event-ID", "2"}}, 2, [] {});
    EXPECT_EQ(resumed.ids, (std::vector<std::uint64_t>{3, 4}));
    EXPECT_EQ(resumed.kinds, (std::vector<std::string>{"message", "message"}));

    const Stream everything = ReadEvents(*client, {{"Last-Event-ID", "0"}}, 4, [] {});
    EXPECT_EQ(everything.ids, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(everything.bodies[0], (Json{{"event", "station"}}));
}

TEST_F(ServiceTest, AComebackFromAnEarlierRunOfTheStationIsToldItMissedThisOnesEvents)
{
    station->Publish(Json{{"event", "station"}});
    auto client = Client();
    // Id 57 is ahead of this station, whose newest event is 1, so it can only come from an earlier
    // run. The "missed" frame carries id 1, and the plug published once the stream is open follows
    // as 2.
    const Stream stream = ReadEvents(*client, {{"Last-Event-ID", "57"}}, 2, [&] { station->Publish(Json{{"event", "plug"}}); });
    EXPECT_EQ(stream.kinds, (std::vector<std::string>{"missed", "message"}));
    EXPECT_EQ(stream.ids, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(ServiceTest, AComebackAfterTheBufferMovedOnIsToldWhatItLost)
{
    // With room for three, the ten events below leave only 8, 9 and 10 in the buffer.
    Serve(kToken, false, 3);
    for (int i = 0; i < 10; ++i) station->Publish(Json{{"event", "progress"}, {"percent", i}});
    auto client = Client();
    const Stream resumed = ReadEvents(*client, {{"Last-Event-ID", "2"}}, 4, [] {});
    EXPECT_EQ(resumed.ids, (std::vector<std::uint64_t>{7, 8, 9, 10}));
    EXPECT_EQ(resumed.kinds, (std::vector<std::string>{"missed", "message", "message", "message"}));
    // The notice takes the id just before the oldest event kept, 8 - 1 = 7. A client that drops
    // off right after it and comes back with 7 continues at 8, with no gap and no second notice.
    EXPECT_EQ(resumed.bodies[0], (Json{{"event", "missed"}, {"through", 7}}));
}

}  // namespace
}  // namespace test
