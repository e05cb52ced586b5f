#include "cli/service/http_service.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <httplib.h>

#include "cli/service/event_streams.h"
#include "cli/service/head_waiter.h"
#include "cli/service/request_head.h"
#include "cli/service/service_replies.h"
#include "cli/service/socket_stream.h"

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
constexpr std::chrono::milliseconds kStartLook{1};

constexpr int kPayloadTooLarge = 413;

void Send(httplib::Response& res, const Reply& reply)
{
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    res.set_content(reply.body, reply.contentType);
}

// What the library itself refuses (a request line or header too long, a body
// too large, a request it cannot read) gets a JSON error like ours.
std::string LibraryRefusal(int status)
{
    switch (status) {
    case 400: return "the request cannot be read";
    case kPayloadTooLarge: return "the body is too large";
    case 414: return LINE_TOO_LONG_ERROR;
    case 431: return HEAD_TOO_LARGE_ERROR;
    default: return "the request is refused";
    }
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
    void Configure();
    httplib::Server::HandlerResponse Admit(const httplib::Request& req, httplib::Response& res);
    void ServeEvents(const httplib::Request& req, httplib::Response& res);

    StationControl* station_ = nullptr;  // set before the first request is served
    ServiceSettings settings_;
    ListeningServer server_;
    std::thread thread_;
    unsigned port_ = 0;
    std::atomic<bool> served_{false};
    EventStreams streams_;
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
    if (!streams_.Stop()) return;
    if (!thread_.joinable()) return server_.CloseUnserved();
    server_.StopWaiting();
    server_.stop();
    thread_.join();
}

void HttpService::Impl::Configure()
{
    server_.set_socket_options(SocketOptions);
    server_.set_read_timeout(kReadTimeout);
    server_.set_write_timeout(kWriteTimeout);
    server_.set_keep_alive_max_count(1);
    server_.set_payload_max_length(REQUEST_BODY_MAX_BYTES);
    server_.set_default_headers(httplib::Headers(ServiceHeaders().begin(), ServiceHeaders().end()));
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return Admit(req, res); });
    server_.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            Send(res, RefusalReply(res.status, LibraryRefusal(res.status)));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server_.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) { Send(res, InternalErrorReply()); });

    server_.Get("/", [](const httplib::Request&, httplib::Response& res) { Send(res, PageReply()); });
    server_.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) { Send(res, StateReply(*station_)); });
    server_.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        Send(res, MetricsReply(*station_, streams_.Counts()));
    });
    server_.Get("/api/events", [this](const httplib::Request& req, httplib::Response& res) { ServeEvents(req, res); });
    server_.Post("/api/stop", [this](const httplib::Request& req, httplib::Response& res) {
        Send(res, StopReply(*station_, req.body));
    });
    server_.Post(R"(/api/ports/[^/]+/(pause|resume))", [this](const httplib::Request& req, httplib::Response& res) {
        Send(res, PauseReply(*station_, req.method, req.path, req.body.size()));
    });
}

// Before the library reads a body or picks a handler: only listed routes,
// and only for a client the access rules let through.
httplib::Server::HandlerResponse HttpService::Impl::Admit(const httplib::Request& req, httplib::Response& res)
{
    RequestHead head{req.method,
                     req.path,
                     HeaderValues(req, "Content-Length"),
                     req.has_header("Transfer-Encoding"),
                     RequestFacts{false,
                                  req.get_header_value_count("Host") == 1 ? req.get_header_value("Host") : "",
                                  req.get_header_value("Origin"),
                                  req.get_header_value("Sec-Fetch-Site"),
                                  req.get_header_value("Authorization"),
                                  req.local_addr}};
    const AccessRules rules{settings_.listen, port_, settings_.token, settings_.readOpen};
    std::optional<Reply> reply = cli::Admit(rules, std::move(head), *station_);
    if (!reply) return httplib::Server::HandlerResponse::Unhandled;
    Send(res, *reply);
    return httplib::Server::HandlerResponse::Handled;
}

void HttpService::Impl::ServeEvents(const httplib::Request& req, httplib::Response& res)
{
    const std::optional<std::string> lastEventId =
        req.has_header("Last-Event-ID") ? std::optional<std::string>(req.get_header_value("Last-Event-ID")) : std::nullopt;
    auto opened = streams_.Open(*station_, lastEventId);
    if (Reply* refusal = std::get_if<Reply>(&opened)) return Send(res, *refusal);
    std::shared_ptr<EventClient> client = std::get<std::shared_ptr<EventClient>>(std::move(opened));
    res.set_chunked_content_provider("text/event-stream", [client](std::size_t, httplib::DataSink& sink) {
        return client->Send([&sink](const std::string& frames) { return sink.write(frames.data(), frames.size()); });
    });
}

HttpService::HttpService(ServiceSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

HttpService::~HttpService() { impl_->Stop(); }

std::string HttpService::Bind() { return impl_->Bind(); }
void HttpService::Serve(StationControl& station) { impl_->Serve(station); }
void HttpService::Stop() { impl_->Stop(); }
unsigned HttpService::Port() const { return impl_->Port(); }
std::string HttpService::Url() const { return impl_->Url(); }

}  // namespace cli
