#include "cli/service/http_service.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "cli/service/access_rules.h"
#include "cli/service/api_routes.h"
#include "cli/service/body_length.h"
#include "cli/service/event_frames.h"
#include "cli/service/head_waiter.h"
#include "cli/service/metrics_text.h"
#include "cli/service/request_head.h"
#include "cli/service/socket_stream.h"
#include "cli/service/status_page.h"

namespace cli {
namespace {

// Event streams hold a thread each for as long as they are open; the rest
// serve everything else.
constexpr std::size_t kEventClientsMax = EVENT_STREAMS_MAX;
constexpr std::size_t kOtherRequestThreads = 16;
constexpr int kListenBacklog = 256;
// What one client may have written to it and not yet read before a write
// waits; a client that reads nothing for the write time-out is dropped.
constexpr int kClientSendBuffer = 64 * 1024;
constexpr std::chrono::milliseconds kWriteTimeout{2000};
constexpr std::chrono::milliseconds kReadTimeout{5000};
constexpr std::chrono::milliseconds kEventWait{500};
constexpr std::chrono::milliseconds kEventGathering{100};
// Only a write finds a client gone (the first after it went is still taken,
// the next fails), so an idle stream is written to this often to free its
// thread and slot soon after its client left.
constexpr std::chrono::seconds kKeepAliveEvery{2};
constexpr std::chrono::milliseconds kStartLook{1};
// Frames are written in parts of about this size, not all at once: fifty
// streams given the station's last burst of events at the same moment then
// hold a few kilobytes each, not the whole burst twice over.
constexpr std::size_t kFramesBatchBytes = 8 * 1024;

constexpr int kTooManyRequests = 429;
constexpr int kInternalError = 500;
constexpr int kUnauthorized = 401;
constexpr int kMethodNotAllowed = 405;
constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;
constexpr int kAccepted = 202;
constexpr int kPayloadTooLarge = 413;
constexpr const char* kBodyTooLarge = "the body is too large";
constexpr const char* kJsonType = "application/json";

void Answer(httplib::Response& res, int status, const Json& document)
{
    res.status = status;
    res.set_content(document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n", kJsonType);
}

void Refuse(httplib::Response& res, int status, const std::string& error)
{
    if (status == kUnauthorized) res.set_header("WWW-Authenticate", "Bearer");
    Answer(res, status, Json{{"error", error}});
}

// What the library itself refuses (a request line or header too long, a body
// too large, a request it cannot read) gets a JSON error like ours.
std::string LibraryRefusal(int status)
{
    switch (status) {
    case 400: return "the request cannot be read";
    case kPayloadTooLarge: return kBodyTooLarge;
    case 414: return LINE_TOO_LONG_ERROR;
    case 431: return HEAD_TOO_LARGE_ERROR;
    default: return "the request is refused";
    }
}

// The library bounds a body by its Content-Length but reads a chunked one
// whole, so the bound is kept here too.
bool RefuseLargeBody(const httplib::Request& req, httplib::Response& res)
{
    if (req.body.size() <= REQUEST_BODY_MAX_BYTES) return false;
    Refuse(res, kPayloadTooLarge, kBodyTooLarge);
    return true;
}

std::vector<std::string> HeaderValues(const httplib::Request& req, const char* name)
{
    std::vector<std::string> values;
    for (std::size_t i = 0; i < req.get_header_value_count(name); ++i) values.push_back(req.get_header_value(name, i));
    return values;
}

void SocketOptions(int socket)
{
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kClientSendBuffer, sizeof kClientSendBuffer);
}

}  // namespace

// The library's server, with the room to queue many connections at once
// that its fixed backlog lacks, and a bound on each request's head. A
// connection is served by the library's threads only once its head has
// come: until then the head waiter holds it, so silent or slow clients
// cannot keep the threads from honest ones. Each connection carries one
// request, so the head checked is the one served.
class ListeningServer : public httplib::Server {
public:
    ListeningServer()
    {
        new_task_queue = [this] {
            auto* pool = new httplib::ThreadPool(kEventClientsMax + kOtherRequestThreads);
            pool_ = pool;
            return pool;
        };
    }

    // The station's workers are spawned processes: none may inherit the
    // socket and keep the address taken after the station is gone.
    void WidenBacklogAndKeepFromChildren()
    {
        ::listen(svr_sock_, kListenBacklog);
        ::fcntl(svr_sock_, F_SETFD, FD_CLOEXEC);
    }
    // A socket bound but never served is the library's to close only once it runs.
    void CloseUnserved()
    {
        const socket_t socket = svr_sock_.exchange(INVALID_SOCKET);
        if (socket != INVALID_SOCKET) ::close(socket);
    }
    void StartWaiting() { waiter_.Start(); }
    // Before the library's threads end: the waiter hands on to them.
    void StopWaiting() { waiter_.Stop(); }

protected:
    bool process_and_close_socket(socket_t socket) override
    {
        // The library accepts without it; a worker spawned in between holds
        // the connection only until it ends.
        ::fcntl(socket, F_SETFD, FD_CLOEXEC);
        std::size_t seen = 0;
        const HeadCheck check = PeekHead(socket, seen);
        if (check != HeadCheck::Incomplete) return Handle(socket, check);
        waiter_.Wait(socket, seen);
        return true;
    }

private:
    bool Handle(int socket, HeadCheck check)
    {
        bool served = false;
        if (check == HeadCheck::Fits) {
            SocketStream stream(socket, kReadTimeout, kWriteTimeout);
            bool closed = false;
            served = process_request(stream, true, closed, nullptr);
        } else if (check == HeadCheck::LineTooLong || check == HeadCheck::HeadTooLarge) {
            AnswerHeadRefusal(socket, check);
        }
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return served;
    }

    std::atomic<httplib::TaskQueue*> pool_{nullptr};
    HeadWaiter waiter_{kReadTimeout, [this](int socket, HeadCheck check) {
                           pool_.load()->enqueue([this, socket, check] { Handle(socket, check); });
                       }};
};

class HttpService::Impl {
public:
    explicit Impl(ServiceSettings settings) : settings_(std::move(settings)) {}

    std::string Bind();
    void Serve(StationControl& station);
    void Stop();
    unsigned Port() const { return port_; }
    std::string Url() const { return "http://" + settings_.listen.Authority(port_) + "/"; }

private:
    class EventClient;

    void Configure();
    httplib::Server::HandlerResponse Admit(const httplib::Request& req, httplib::Response& res);
    void ServeEvents(const httplib::Request& req, httplib::Response& res);
    void ServeStop(const httplib::Request& req, httplib::Response& res);
    void ServePause(const httplib::Request& req, httplib::Response& res);
    bool TakeEventSlot();
    void ReleaseEventSlot() { --eventClients_; }
    // Waits up to `span` unless the service stops first; false once it has.
    bool Linger(std::chrono::milliseconds span);
    bool Stopping();

    StationControl* station_ = nullptr;  // set before the first request is served
    ServiceSettings settings_;
    ListeningServer server_;
    std::thread thread_;
    unsigned port_ = 0;
    std::atomic<std::size_t> eventClients_{0};
    std::atomic<bool> served_{false};
    std::atomic<std::uint64_t> droppedClients_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

// One client of /api/events: where it is in the station's events, and what
// it has been sent. It only ever reads the station's buffer, so a slow client
// holds back nobody but itself.
class HttpService::Impl::EventClient {
public:
    // `renumbered`: the client's last id is past every event of this station,
    // so it read another run's: it is told it missed what came before.
    EventClient(Impl& service, std::uint64_t after, bool resumed, bool renumbered)
        : service_(service), after_(after), resumed_(resumed), renumbered_(renumbered)
    {
    }
    ~EventClient() { service_.ReleaseEventSlot(); }

    // False ends the stream.
    bool Send(httplib::DataSink& sink)
    {
        if (!opened_) {
            opened_ = true;
            const std::string opening = StreamOpening() + (renumbered_ ? MissedFrame(after_) : std::string());
            return sink.write(opening.data(), opening.size());
        }
        std::string frames;
        const auto asked = std::chrono::steady_clock::now();
        const EventsSince got = service_.station_->WaitEventsAfter(after_, kEventWait);
        if (got.missed) {
            // A client that fell behind the buffer is dropped; one that
            // comes back after it is told what it lost.
            if (!resumed_) return Drop();
            const std::uint64_t lost = got.events.empty() ? after_ : got.events.front().id - 1;
            frames += MissedFrame(lost);
        }
        resumed_ = false;
        const auto now = std::chrono::steady_clock::now();
        for (const StationEvent& event : got.events) {
            frames += EventFrame(event);
            after_ = event.id;
            if (frames.size() >= kFramesBatchBytes && !Write(sink, frames, now)) return Drop();
        }
        if (frames.empty() && got.events.empty() && now - lastSent_ >= kKeepAliveEvery) frames = KeepAliveFrame();
        if (!frames.empty() && !Write(sink, frames, now)) return Drop();
        // The station has ended, or has nothing to tell: wait out the rest
        // of the span rather than asking again at once. After events, let
        // more gather: a client then costs the station a few looks a second
        // however busy its ports are.
        if (got.events.empty()) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(now - asked);
            if (spent < kEventWait && !service_.Linger(kEventWait - spent)) return false;
        } else if (!service_.Linger(kEventGathering)) {
            return false;
        }
        return !service_.Stopping();
    }

private:
    bool Write(httplib::DataSink& sink, std::string& frames, std::chrono::steady_clock::time_point now)
    {
        if (!sink.write(frames.data(), frames.size())) return false;
        frames.clear();
        lastSent_ = now;
        return true;
    }

    bool Drop()
    {
        if (!service_.Stopping()) ++service_.droppedClients_;
        return false;
    }

    Impl& service_;
    std::uint64_t after_;
    bool resumed_;
    bool renumbered_;
    bool opened_ = false;
    std::chrono::steady_clock::time_point lastSent_ = std::chrono::steady_clock::now();
};

std::string HttpService::Impl::Bind()
{
    Configure();
    const bool bound = settings_.listen.port == 0
                           ? (port_ = static_cast<unsigned>(server_.bind_to_any_port(settings_.listen.host)), port_ > 0)
                           : (port_ = settings_.listen.port, server_.bind_to_port(settings_.listen.host, static_cast<int>(port_)));
    if (!bound) return "cannot listen on " + settings_.listen.Authority(settings_.listen.port) + ": " + std::strerror(errno);
    server_.WidenBacklogAndKeepFromChildren();
    return "";
}

void HttpService::Impl::Serve(StationControl& station)
{
    station_ = &station;
    server_.StartWaiting();
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        served_ = true;
    });
    // A stop before the server runs would find nothing to stop.
    while (!server_.is_running() && !served_) std::this_thread::sleep_for(kStartLook);
}

void HttpService::Impl::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    stopped_.notify_all();
    if (!thread_.joinable()) return server_.CloseUnserved();
    server_.StopWaiting();
    server_.stop();
    thread_.join();
}

bool HttpService::Impl::Linger(std::chrono::milliseconds span)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return !stopped_.wait_for(lock, span, [this] { return stopping_; });
}

bool HttpService::Impl::Stopping()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
}

void HttpService::Impl::Configure()
{
    server_.set_socket_options(SocketOptions);
    server_.set_read_timeout(kReadTimeout);
    server_.set_write_timeout(kWriteTimeout);
    server_.set_keep_alive_max_count(1);
    server_.set_payload_max_length(REQUEST_BODY_MAX_BYTES);
    server_.set_default_headers({{"Cache-Control", "no-store"},
                                 {"X-Content-Type-Options", "nosniff"},
                                 {"Cross-Origin-Resource-Policy", "same-origin"},
                                 {"Referrer-Policy", "no-referrer"},
                                 {"X-Frame-Options", "DENY"}});
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return Admit(req, res); });
    server_.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            Refuse(res, res.status, LibraryRefusal(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Refuse(res, kInternalError, "the station could not answer");
    });

    server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Security-Policy",
                       "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'; "
                       "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
        const std::string_view page = StatusPage();
        res.set_content(page.data(), page.size(), "text/html; charset=utf-8");
    });
    server_.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) { Answer(res, 200, station_->State()); });
    server_.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(MetricsText(station_->State(), StreamCounts{eventClients_.load(), droppedClients_.load()}),
                        METRICS_CONTENT_TYPE);
    });
    server_.Get("/api/events", [this](const httplib::Request& req, httplib::Response& res) { ServeEvents(req, res); });
    server_.Post("/api/stop", [this](const httplib::Request& req, httplib::Response& res) { ServeStop(req, res); });
    server_.Post(R"(/api/ports/[^/]+/(pause|resume))",
                 [this](const httplib::Request& req, httplib::Response& res) { ServePause(req, res); });
}

// Before the library reads a body or picks a handler: only listed routes,
// and only for a client the access rules let through.
httplib::Server::HandlerResponse HttpService::Impl::Admit(const httplib::Request& req, httplib::Response& res)
{
    if (!BodyLengthReadable(HeaderValues(req, "Content-Length"))) {
        Refuse(res, kBadRequest, "the Content-Length is not a number of bytes");
        return httplib::Server::HandlerResponse::Handled;
    }
    const RouteMatch match = MatchRoute(req.method, req.path);
    const bool changes = match.route ? match.route->Changes() : (req.method != "GET" && req.method != "HEAD");
    const AccessRules rules{settings_.listen, port_, settings_.token, settings_.readOpen};
    const RequestFacts facts{changes,
                             req.get_header_value_count("Host") == 1 ? req.get_header_value("Host") : "",
                             req.get_header_value("Origin"),
                             req.get_header_value("Sec-Fetch-Site"),
                             req.get_header_value("Authorization"),
                             req.local_addr};
    if (const std::optional<Refusal> refusal = CheckAccess(rules, facts)) {
        Refuse(res, refusal->status, refusal->error);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (!match.route) {
        if (match.status == kMethodNotAllowed) {
            res.set_header("Allow", match.allow);
            Refuse(res, kMethodNotAllowed, "this path takes " + match.allow);
        } else {
            Refuse(res, kNotFound, "no such path");
        }
        return httplib::Server::HandlerResponse::Handled;
    }
    // HTTP takes a request without Content-Length as one without a body; the
    // library would refuse a POST so sent. Pause and resume need none.
    const bool bodyless = !req.has_header("Content-Length") && !req.has_header("Transfer-Encoding");
    if (bodyless && (match.route->kind == RouteKind::Pause || match.route->kind == RouteKind::Resume)) {
        ServePause(req, res);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (bodyless && match.route->kind == RouteKind::Stop) {
        Refuse(res, kBadRequest, "the body is not a JSON object");
        return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

bool HttpService::Impl::TakeEventSlot()
{
    std::size_t open = eventClients_.load();
    do {
        if (open >= kEventClientsMax) return false;
    } while (!eventClients_.compare_exchange_weak(open, open + 1));
    return true;
}

void HttpService::Impl::ServeEvents(const httplib::Request& req, httplib::Response& res)
{
    std::optional<std::uint64_t> after;
    if (req.has_header("Last-Event-ID")) {
        after = ParseLastEventId(req.get_header_value("Last-Event-ID"));
        if (!after) return Refuse(res, kBadRequest, "Last-Event-ID is not an event number");
    }
    if (!TakeEventSlot()) return Refuse(res, kTooManyRequests, "too many event streams are open");
    // Without Last-Event-ID a stream starts with what happens next.
    const std::uint64_t newest = station_->LatestEventId();
    const bool resumed = after.has_value() && *after <= newest;
    const bool renumbered = after.has_value() && *after > newest;
    if (!resumed) after = newest;
    auto client = std::make_shared<EventClient>(*this, *after, resumed, renumbered);
    res.set_chunked_content_provider("text/event-stream",
                                     [client](std::size_t, httplib::DataSink& sink) { return client->Send(sink); });
}

void HttpService::Impl::ServeStop(const httplib::Request& req, httplib::Response& res)
{
    if (RefuseLargeBody(req, res)) return;
    const StopRequest stop = ParseStopRequest(req.body);
    if (!stop.mode) return Refuse(res, kBadRequest, stop.error);
    station_->RequestStop(*stop.mode);
    Answer(res, kAccepted, Json{{"stopping", *stop.mode == StopMode::Now ? "now" : "drain"}});
}

void HttpService::Impl::ServePause(const httplib::Request& req, httplib::Response& res)
{
    if (RefuseLargeBody(req, res)) return;
    const RouteMatch match = MatchRoute(req.method, req.path);
    if (!match.route) return Refuse(res, kNotFound, "no such path");
    const bool paused = match.route->kind == RouteKind::Pause;
    if (!station_->SetPaused(match.route->port, paused)) return Refuse(res, kNotFound, "the station has no port " + match.route->port);
    Answer(res, 200, Json{{"port", match.route->port}, {"paused", paused}});
}

HttpService::HttpService(ServiceSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

HttpService::~HttpService() { impl_->Stop(); }

std::string HttpService::Bind() { return impl_->Bind(); }
void HttpService::Serve(StationControl& station) { impl_->Serve(station); }
void HttpService::Stop() { impl_->Stop(); }
unsigned HttpService::Port() const { return impl_->Port(); }
std::string HttpService::Url() const { return impl_->Url(); }

}  // namespace cli
