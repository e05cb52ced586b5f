// Requests a careless or hostile client sends, each answered with its own
// refusal while the station goes on; none of them changes anything.
#include <sys/socket.h>

#include <cstdio>
#include <future>
#include <thread>

#include "cli/service/access_rules.h"
#include "cli/service/http_service.h"
#include "service/raw_http.h"
#include "service/service_fixture.h"

namespace test {
namespace {

using cli::Json;

// Sends hand-written bytes over raw sockets, since an HTTP library would tidy or reject many of
// these requests before they left. Request, Chunked and ManyHeaders build the text, WithHost fills
// in the service's address, and RawConnection carries it and reads the answer. The refusal table
// shares one station across its rows, so a single look at its records afterwards covers them all.
// The access rules are also called directly, for addresses a test cannot listen on. The remaining
// tests hold many or stalled connections open and check that other clients are still served.
struct HostileCase {
    const char* name;
    std::string request;  // as sent, with {HOST} for the service's address
    int status;
    const char* error;    // the start of the JSON error
};

// The head comes without its final line break, so callers can append more headers to it, each
// starting with a line break. "Connection: close" makes the service hang up after answering, which
// is what ends ReadAll.
std::string Request(const std::string& head, const std::string& body = "")
{
    return head + "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The library reads a chunked body whole before any handler, past the bound
// it keeps for Content-Length.
std::string Chunked(const std::string& head, const std::string& body)
{
    char size[32];
    // Chunk sizes are written in hexadecimal: a body of 5014 bytes is announced as 1396. The body
    // goes out as one chunk and must not be empty, since a chunk of size zero marks the end.
    std::snprintf(size, sizeof size, "%zx", body.size());
    return head + "\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n" + size + "\r\n" + body + "\r\n0\r\n\r\n";
}

std::string ManyHeaders(int count)
{
    std::string headers;
    // Each header is tiny and has its own name, so no single line is oversized and only the sum of
    // them can be refused.
    for (int i = 0; i < count; ++i) headers += "\r\nX-" + std::to_string(i) + ": small";
    return headers;
}

std::string WithHost(std::string text, const std::string& host)
{
    // Replaces each occurrence, since the row with two Hosts has two. The 6 is the length of the
    // placeholder, and the host put in must not contain the placeholder, or the loop would not
    // end.
    for (std::size_t at; (at = text.find("{HOST}")) != std::string::npos;) text.replace(at, 6, host);
    return text;
}

TEST_F(ServiceTest, EachHostileRequestIsRefusedWithItsStatusAndChangesNothing)
{
    station->SetState(FourPortState());
    // These are 14 bytes, so in the row with two Content-Lengths the first is correct and only the
    // disagreement can be the reason for the refusal.
    const std::string stop = R"({"mode":"now"})";
    // Starts with a line break so it can follow a head directly. Rows that carry it have a valid
    // token, so they are refused for the fault they are named after and not for a lack of access.
    const std::string bearer = "\r\nAuthorization: Bearer " + kToken;
    const HostileCase cases[] = {
        {"no token", Request("POST /api/stop HTTP/1.1\r\nHost: {HOST}", stop), 401, "this request needs the station's token"},
        {"wrong token", Request("POST /api/stop HTTP/1.1\r\nHost: {HOST}\r\nAuthorization: Bearer nope", stop), 401,
         "the token is not the station's"},
        {"token of another scheme", Request("POST /api/stop HTTP/1.1\r\nHost: {HOST}\r\nAuthorization: Basic " + kToken, stop),
         401, "the token is not the station's"},
        {"wrong Host", Request("POST /api/stop HTTP/1.1\r\nHost: rebound.example:80" + bearer, stop), 403,
         "the Host header does not name this station"},
        {"wrong Host port", Request("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:1"), 403, "the Host header"},
        {"no Host", Request("GET /api/state HTTP/1.1"), 400, "the request names no Host"},
        {"two Hosts", Request("GET /api/state HTTP/1.1\r\nHost: {HOST}\r\nHost: {HOST}"), 400, "the request names no Host"},
        {"cross-origin Origin", Request("POST /api/stop HTTP/1.1\r\nHost: {HOST}\r\nOrigin: http://evil.example" + bearer, stop),
         403, "requests from another origin are refused"},
        {"cross-origin read", Request("GET /api/state HTTP/1.1\r\nHost: {HOST}\r\nOrigin: http://evil.example"), 403,
         "requests from another origin"},
        {"cross-site fetch", Request("GET /api/state HTTP/1.1\r\nHost: {HOST}\r\nSec-Fetch-Site: cross-site"), 403,
         "requests from another site"},
        {"oversized request line", Request("GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: {HOST}"), 414,
         "the request line is too long"},
        {"oversized header", Request("GET /api/state HTTP/1.1\r\nHost: {HOST}\r\nX-Big: " + std::string(9000, 'b')), 431,
         "the headers are too large"},
        {"too many headers", Request("GET /api/state HTTP/1.1\r\nHost: {HOST}" + ManyHeaders(2000)), 431,
         "the headers are too large"},
        {"oversized body", Request("POST /api/stop HTTP/1.1\r\nHost: {HOST}" + bearer, std::string(2000, ' ') + stop), 413,
         "the body is too large"},
        {"oversized chunked body", Chunked("POST /api/stop HTTP/1.1\r\nHost: {HOST}" + bearer, std::string(5000, ' ') + stop),
         413, "the body is too large"},
        {"oversized chunked body to a pause", Chunked("POST /api/ports/1-1/pause HTTP/1.1\r\nHost: {HOST}" + bearer, std::string(5000, 'p')),
         413, "the body is too large"},
        {"Content-Length not a number", "POST /api/stop HTTP/1.1\r\nHost: {HOST}" + bearer + "\r\nContent-Length: 99x\r\n\r\n" + stop,
         400, "the Content-Length is not a number of bytes"},
        {"Content-Length negative", "POST /api/stop HTTP/1.1\r\nHost: {HOST}" + bearer + "\r\nContent-Length: -1\r\n\r\n" + stop,
         400, "the Content-Length is not a number of bytes"},
        {"two Content-Lengths that differ",
         "POST /api/stop HTTP/1.1\r\nHost: {HOST}" + bearer + "\r\nContent-Length: 14\r\nContent-Length: 99\r\n\r\n" + stop,
         400, "the Content-Length is not a number of bytes"},
        {"bad JSON", Request("POST /api/stop HTTP/1.1\r\nHost: {HOST}" + bearer, "{\"mode\":"), 400,
         "the body is not a JSON object"},
        {"unknown mode", Request("POST /api/stop HTTP/1.1\r\nHost: {HOST}" + bearer, R"({"mode":"later"})"), 400,
         "the mode is neither now nor drain"},
        {"unknown port", Request("POST /api/ports/9-9/pause HTTP/1.1\r\nHost: {HOST}" + bearer), 404,
         "the station has no port 9-9"},
        {"unknown port, no Content-Length", "POST /api/ports/9-9/resume HTTP/1.1\r\nHost: {HOST}" + bearer + "\r\n\r\n", 404,
         "the station has no port 9-9"},
        {"a stop without a body", "POST /api/stop HTTP/1.1\r\nHost: {HOST}" + bearer + "\r\n\r\n", 400,
         "the body is not a JSON object"},
        {"port path with a slash", Request("POST /api/ports/1-1%2f..%2f..%2fstop/pause HTTP/1.1\r\nHost: {HOST}" + bearer), 404,
         "no such path"},
        {"path traversal", Request("GET /../../../etc/passwd HTTP/1.1\r\nHost: {HOST}"), 404, "no such path"},
        {"encoded path traversal", Request("GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: {HOST}"), 404, "no such path"},
        {"traversal past a route", Request("GET /api/../../etc/passwd HTTP/1.1\r\nHost: {HOST}"), 404, "no such path"},
        {"a change by GET", Request("GET /api/stop HTTP/1.1\r\nHost: {HOST}" + bearer), 405, "this path takes POST"},
        {"unknown method", Request("DELETE /api/state HTTP/1.1\r\nHost: {HOST}" + bearer), 405, "this path takes GET, HEAD"},
        {"bad Last-Event-ID", Request("GET /api/events HTTP/1.1\r\nHost: {HOST}\r\nLast-Event-ID: x1"), 400,
         "Last-Event-ID is not an event number"},
    };
    // Each row is answered while these, connected and silent, still wait
    // for their heads: they hold nothing the rows need.
    constexpr int kSilentConnections = 200;
    // Held by pointer because a RawConnection can be neither copied nor moved: its destructor
    // closes the socket.
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < kSilentConnections; ++i) silent.push_back(std::make_unique<RawConnection>(Port()));
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(Port());
        ASSERT_TRUE(connection.Connected());
        // The result is ignored on purpose: the service may refuse an oversized request and close
        // before taking the whole of it. The answer read next decides the row.
        connection.Send(WithHost(c.request, Authority()));
        const std::string answer = connection.ReadAll();
        EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 300);
        // Parsing with exceptions off turns a malformed body into a value that is not an object,
        // so the assertion below fails with the answer's text instead of an exception ending the
        // test.
        const Json error = Json::parse(BodyOf(answer), nullptr, false);
        ASSERT_TRUE(error.is_object()) << answer.substr(0, 300);
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix. A missing error field reads as an empty string and fails.
        EXPECT_EQ(error.value("error", "").rfind(c.error, 0), 0u) << error.dump();
        // An entry for root is what /etc/passwd would show, so this catches a traversal row that
        // served the file whatever its status said.
        EXPECT_EQ(answer.find("root:"), std::string::npos);
    }
    int closed = 0;
    // Looks at each connection without waiting. This has to come after the rows, because it shows
    // that the silent connections were still open all the while.
    for (auto& connection : silent) closed += connection->ClosedByServerYet();
    EXPECT_EQ(closed, 0) << "silent connections were given up on before the rows were answered";
    // The loop never replaces the station, so a stop or pause let through by any row would still
    // be on record here.
    EXPECT_TRUE(station->Stops().empty());
    EXPECT_TRUE(station->Pauses().empty());
}

TEST_F(ServiceTest, WithoutATokenFileNothingChangesAndReadingStaysOpenOnLoopback)
{
    // Replaces the station that SetUp made, so the state has to be set after this line.
    Serve(std::nullopt);
    station->SetState(FourPortState());
    auto client = Client();
    // Sends the token that other tests use, to show that the 403 depends on how the station was
    // started and not on what the client presents.
    const httplib::Result stop = client->Post("/api/stop", WithToken(), R"({"mode":"now"})", "application/json");
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->status, 403);
    EXPECT_EQ(Json::parse(stop->body)["error"], "this station takes no changes: it was started without --token-file");
    const httplib::Result state = client->Get("/api/state");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, 200);
    EXPECT_TRUE(station->Stops().empty());
}

// Away from loopback the rules are the ones the service applies; a test
// cannot own another address, so they are checked on their own here.
TEST(ServiceAccessTest, ReadingAwayFromLoopbackNeedsTheTokenUnlessLeftOpen)
{
    struct Case {
        const char* name;
        const char* listen;
        bool readOpen;
        bool changes;
        const char* host;
        const char* authorization;
        int status;  // 0: let through
    };
    const Case cases[] = {
        {"loopback read", "127.0.0.1", false, false, "127.0.0.1:8080", "", 0},
        {"loopback by name", "127.0.0.1", false, false, "localhost:8080", "", 0},
        {"network read without token", "0.0.0.0", false, false, "192.0.2.7:8080", "", 401},
        {"network read with token", "0.0.0.0", false, false, "192.0.2.7:8080", "Bearer t", 0},
        {"network read left open", "0.0.0.0", true, false, "192.0.2.7:8080", "", 0},
        {"network change left open still needs token", "0.0.0.0", true, true, "192.0.2.7:8080", "", 401},
        {"network change with token", "0.0.0.0", true, true, "192.0.2.7:8080", "Bearer t", 0},
        {"scheme in lower case", "127.0.0.1", false, true, "127.0.0.1:8080", "bearer t", 0},
        {"scheme in upper case, two spaces", "127.0.0.1", false, true, "127.0.0.1:8080", "BEARER  t", 0},
        {"scheme run into the token", "127.0.0.1", false, true, "127.0.0.1:8080", "Bearert", 401},
        {"scheme with no token", "127.0.0.1", false, true, "127.0.0.1:8080", "bearer ", 401},
        {"the token with more after it", "127.0.0.1", false, true, "127.0.0.1:8080", "bearer tt", 401},
        {"a name the station was not given", "0.0.0.0", true, false, "station.example:8080", "", 403},
        {"localhost away from loopback", "0.0.0.0", true, false, "localhost:8080", "", 403},
        {"IPv6 loopback", "::1", false, false, "[::1]:8080", "", 0},
        {"IPv6 without brackets", "::1", false, false, "::1:8080", "", 403},
        {"named host", "station.local", true, false, "station.local:8080", "", 0},
        {"named host, any case", "station.local", true, false, "Station.Local:8080", "", 0},
        {"port 80 left out", "127.0.0.1", false, false, "127.0.0.1", "", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The token is the single letter t, so "bearer tt" shows that the whole value is compared
        // and not just its beginning.
        const cli::AccessRules rules{cli::ListenAddress{c.listen, 8080}, 8080, std::string("t"), c.readOpen};
        const cli::RequestFacts facts{c.changes, c.host, "", "", c.authorization, "192.0.2.7"};
        const std::optional<cli::Refusal> refusal = cli::CheckAccess(rules, facts);
        // No refusal counts as status 0, which lets one comparison cover both outcomes.
        EXPECT_EQ(refusal ? refusal->status : 0, c.status) << (refusal ? refusal->error : "");
    }
}

// Polls /metrics until `series` reads `value`; false when it never does
// within the connection's patience.
bool WaitForMetricOf(httplib::Client& client, const std::string& series, double value)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RawConnection::kPatienceMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const httplib::Result metrics = client.Get("/metrics");
        // The line breaks on both sides pin the whole line, so waiting for 2 is not satisfied by
        // 20. The value is cast to an integer because std::to_string would print a double as
        // "2.000000"; only whole numbers can be waited for. A failed request is simply tried
        // again.
        if (metrics && metrics->body.find("\n" + series + " " + std::to_string(static_cast<long long>(value)) + "\n") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(ServiceTest, AClientThatNeverReadsIsDroppedWhileOthersGetEveryEvent)
{
    constexpr std::uint64_t kEvents = 300;
    // The buffer holds as many events as will be published, so none is pushed out and a reader
    // starting at 0 can still get all 300.
    Serve(kToken, false, kEvents);
    // A small window, so what the service may hold for it fills at once.
    RawConnection stalled(Port(), 4096);
    ASSERT_TRUE(stalled.Send("GET /api/events HTTP/1.1\r\nHost: " + Authority() + "\r\nLast-Event-ID: 0\r\n\r\n"));
    RawConnection silent(Port());  // connects and never says anything

    // The station publishes as fast as it likes: nothing waits for a client.
    const std::string padding(4096, 'p');
    // The padding alone comes to 300 * 4096 = 1,228,800 bytes, far more than the stalled client's
    // small receive window takes in.
    for (std::uint64_t i = 1; i <= kEvents; ++i) station->Publish(Json{{"event", "progress"}, {"n", i}, {"pad", padding}});

    auto reader = Client();
    std::string received;
    reader->Get("/api/events", {{"Last-Event-ID", "0"}}, [&](const char* data, std::size_t size) {
        received.append(data, size);
        // Searches everything received so far, so an id split between two pieces is still found.
        // Returning false after the last event closes the stream from the client's side.
        return received.find("id: " + std::to_string(kEvents) + "\n") == std::string::npos;
    });
    // The line break after the number matters: without it, "id: 1" would also match "id: 10".
    EXPECT_NE(received.find("id: 1\n"), std::string::npos);
    EXPECT_NE(received.find("id: " + std::to_string(kEvents) + "\n"), std::string::npos);

    // Both streams end: the reader's once it left, the stalled one's once
    // it took nothing for the write time-out.
    ASSERT_TRUE(WaitForMetricOf(*reader, "neld_station_event_streams", 0));
    // Two drops are expected because the reader that hung up is counted as well as the stalled
    // client.
    EXPECT_TRUE(WaitForMetricOf(*reader, "neld_station_event_streams_dropped_total", 2));
    // Reads what the system had already buffered for the stalled client before it was cut off. The
    // answer had begun normally, so the status is 200, but the last event must be absent.
    const std::string held = stalled.ReadAll();
    EXPECT_EQ(StatusOf(held), 200);
    EXPECT_EQ(held.find("id: " + std::to_string(kEvents) + "\n"), std::string::npos);
    // The bound is a quarter of the padding, 307,200 bytes: being cut off must mean most of the
    // stream was never delivered.
    EXPECT_LT(held.size(), kEvents * padding.size() / 4);
}

TEST_F(ServiceTest, AnEventClientThatLeavesAnIdleStationFreesItsSlot)
{
    const std::string request = "GET /api/events HTTP/1.1\r\nHost: " + Authority() + "\r\n\r\n";
    const auto openStream = [&](RawConnection& connection) {
        // Reads only the head, because an accepted event stream does not end and ReadAll would sit
        // out its time-out. A failed send gives 0, which matches no expected status.
        return connection.Send(request) ? StatusOf(connection.ReadHead()) : 0;
    };
    std::vector<std::unique_ptr<RawConnection>> streams;
    for (std::size_t i = 0; i < cli::EVENT_STREAMS_MAX; ++i) {
        streams.push_back(std::make_unique<RawConnection>(Port()));
        // Waiting for each 200 before opening the next stream makes sure its slot is taken, so the
        // one after the last is over the limit for certain.
        ASSERT_EQ(openStream(*streams.back()), 200) << i;
    }
    RawConnection overLimit(Port());
    ASSERT_EQ(openStream(overLimit), 429);

    // Nothing is published: only the service's own writes can find it gone.
    streams.front().reset();
    // Starts as 429 so that the loop runs at least once. Any other status ends it, and the check
    // below then accepts only 200.
    int status = 429;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RawConnection::kPatienceMs);
    while (status == 429 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Lives for one pass only, so each attempt closes its connection before the next one
        // opens.
        RawConnection again(Port());
        status = openStream(again);
    }
    EXPECT_EQ(status, 200);
}

TEST_F(ServiceTest, TwoHundredConnectionsAtOnceAreAllAnswered)
{
    station->SetState(FourPortState());
    constexpr int kConnections = 200;
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < kConnections; ++i) connections.push_back(std::make_unique<RawConnection>(Port()));
    const std::string request = "GET /api/state HTTP/1.1\r\nHost: " + Authority() + "\r\nConnection: close\r\n\r\n";
    // All connections are open before the first request goes out, and all requests are sent before
    // any answer is read, so the service has to hold the whole crowd at once.
    for (auto& connection : connections) ASSERT_TRUE(connection->Send(request));
    int answered = 0;
    // The comparison adds 1 for each 200; a connection that was dropped or timed out has no status
    // line, reads as 0 and adds nothing.
    for (auto& connection : connections) answered += StatusOf(connection->ReadAll()) == 200;
    EXPECT_EQ(answered, kConnections);

    auto client = Client();
    // After the crowd has been served, a change that needs the token must still get through to the
    // station.
    const httplib::Result pause = client->Post("/api/ports/1-1/pause", WithToken(), "", "application/json");
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->status, 200);
}

}  // namespace
}  // namespace test
