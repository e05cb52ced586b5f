// The station's HTTP service on Windows, over the system's own HTTP server
// (the HTTP Server API): it parses the requests, this is routing and JSON.
// Each of a fixed set of threads receives one request at a time and answers
// it; an event stream keeps its thread while it is open, as on Linux.
#include "cli/service/http_service.h"

#include "cli/service/windows/request_queue.h"

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "cli/service/event_streams.h"
#include "cli/service/request_head.h"
#include "cli/service/service_replies.h"
#include "platform/windows/utf8_text.h"

namespace cli {
namespace {

constexpr std::size_t kOtherRequestThreads = 16;
// 64 + 16 = 80 threads: with every stream slot taken, 16 are still free to receive other requests.
constexpr std::size_t kReceivingThreads = EVENT_STREAMS_MAX + kOtherRequestThreads;
// Room for the request, its head and the body it may carry as the system
// hands them over; a head that does not fit is refused as too large.
constexpr std::size_t kRequestBufferBytes = sizeof(HTTP_REQUEST) + 2 * REQUEST_HEAD_MAX_BYTES + REQUEST_BODY_MAX_BYTES;
// Also how far a body can run past its limit through the last read in Body.
constexpr std::size_t kBodyChunkBytes = 4096;
constexpr int kHeadTooLarge = 431;
constexpr int kNotImplemented = 501;

struct Reason {
    int status;
    const char* text;
};
// A status missing here is still sent, but with an empty reason, so a new status used in a reply
// needs its entry.
constexpr std::array<Reason, 17> kReasons{{{200, "OK"},
                                           {202, "Accepted"},
                                           {400, "Bad Request"},
                                           {401, "Unauthorized"},
                                           {403, "Forbidden"},
                                           {404, "Not Found"},
                                           {405, "Method Not Allowed"},
                                           {411, "Length Required"},
                                           {413, "Payload Too Large"},
                                           {414, "URI Too Long"},
                                           {415, "Unsupported Media Type"},
                                           {421, "Misdirected Request"},
                                           {429, "Too Many Requests"},
                                           {431, "Request Header Fields Too Large"},
                                           {500, "Internal Server Error"},
                                           {501, "Not Implemented"},
                                           {503, "Service Unavailable"}}};

const char* ReasonOf(int status)
{
    for (const Reason& reason : kReasons)
        if (reason.status == status) return reason.text;
    // Empty and not null, because ResponseHead takes the length of what it gets.
    return "";
}

struct KnownHeader {
    const char* name;
    HTTP_HEADER_ID id;
};
// The response headers the system takes only in their own places.
constexpr std::array<KnownHeader, 5> kKnownResponseHeaders{{{"Cache-Control", HttpHeaderCacheControl},
                                                            {"Content-Length", HttpHeaderContentLength},
                                                            {"Content-Type", HttpHeaderContentType},
                                                            {"Allow", HttpHeaderAllow},
                                                            {"WWW-Authenticate", HttpHeaderWwwAuthenticate}}};

// Indexed by the value of HTTP_VERB, so the order must follow that enum. Its first three values
// name no method and give an empty string.
constexpr std::array<const char*, HttpVerbMaximum> kVerbs{
    "",        "",    "",     "OPTIONS", "GET",    "HEAD",     "POST",      "PUT",  "DELETE", "TRACE",
    "CONNECT", "TRACK", "MOVE", "COPY",  "PROPFIND", "PROPPATCH", "MKCOL", "LOCK",   "UNLOCK", "SEARCH"};

// The method's name as text, which the access rules and the route match take. A verb the system
// does not know comes as bytes with a length; the others are looked up in kVerbs, and a value
// outside the table gives an empty string.
std::string Method(const HTTP_REQUEST& request)
{
    if (request.Verb == HttpVerbUnknown && request.pUnknownVerb != nullptr)
        return std::string(request.pUnknownVerb, request.UnknownVerbLength);
    const auto verb = static_cast<std::size_t>(request.Verb);
    return verb < kVerbs.size() ? kVerbs[verb] : "";
}

// For headers that have a fixed slot in the request. An absent header has a null value there and
// gives an empty string, so callers cannot tell it from an empty one.
std::string KnownValue(const HTTP_REQUEST& request, HTTP_HEADER_ID id)
{
    const HTTP_KNOWN_HEADER& header = request.Headers.KnownHeaders[id];
    return header.pRawValue == nullptr ? std::string() : std::string(header.pRawValue, header.RawValueLength);
}

// For headers without a fixed slot, such as Origin. Names are compared without regard to case and
// the first match wins. Unlike KnownValue it tells an absent header (nullopt) from an empty one,
// which ServeEvents passes on for Last-Event-ID.
std::optional<std::string> UnknownValue(const HTTP_REQUEST& request, std::string_view name)
{
    for (USHORT i = 0; i < request.Headers.UnknownHeaderCount; ++i) {
        const HTTP_UNKNOWN_HEADER& header = request.Headers.pUnknownHeaders[i];
        const std::string_view seen(header.pName, header.NameLength);
        if (seen.size() == name.size() &&
            std::equal(seen.begin(), seen.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return std::string(header.pRawValue, header.RawValueLength);
    }
    return std::nullopt;
}

// The numeric address the client connected to, without the port, for the access rules. A family
// other than IPv6 is read as IPv4, and one that inet_ntop does not know gives an empty string.
std::string LocalAddress(const HTTP_REQUEST& request)
{
    const sockaddr* local = request.Address.pLocalAddress;
    if (local == nullptr) return "";
    std::array<char, INET6_ADDRSTRLEN> text{};
    const void* address = local->sa_family == AF_INET6 ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(local)->sin6_addr)
                                                       : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(local)->sin_addr);
    return ::inet_ntop(local->sa_family, address, text.data(), text.size()) == nullptr ? "" : text.data();
}

// AbsPathLength counts bytes, not characters: "/api/state" has a length of 20, which is 10 wide
// characters. The length must be used because the text runs on into the query, if there is one.
std::string Path(const HTTP_REQUEST& request)
{
    // The path as the system decoded it, without the query.
    const std::wstring path(request.CookedUrl.pAbsPath, request.CookedUrl.AbsPathLength / sizeof(wchar_t));
    return platform::win32::Utf8FromWide(path.c_str());
}

// Wine's HTTP Server API serves requests but cannot yet send a response in
// parts: calling that ends the process. Its streams are refused instead.
bool CanStream()
{
    // Wine's ntdll exports wine_get_version and that of Windows does not, so finding the export
    // means Wine. Without a module handle the system is taken for Windows.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr || ::GetProcAddress(ntdll, "wine_get_version") == nullptr;
}

// The response's head as the system takes it; `reply` outlives it.
class ResponseHead {
public:
    // `length` is given only when the body is not sent (HEAD), so the head still tells its size.
    explicit ResponseHead(const Reply& reply, const std::string& length = {}) : status_(reply.status)
    {
        // An empty length is dropped by Add, and the system then works out Content-Length from the
        // body chunks it is given.
        Add("Content-Length", length);
        Add("Content-Type", reply.contentType);
        for (const auto& [name, value] : ServiceHeaders()) Add(name, value);
        // These come after the service's own headers, so for a header with a fixed slot the
        // reply's value replaces the service's. Any other header named in both is sent twice.
        for (const auto& [name, value] : reply.headers) Add(name, value);
        response_.StatusCode = static_cast<USHORT>(status_);
        response_.pReason = ReasonOf(status_);
        response_.ReasonLength = static_cast<USHORT>(std::strlen(response_.pReason));
        // Taken only after the last Add: a later push_back could move the vector's storage and
        // leave pUnknownHeaders pointing at freed memory.
        response_.Headers.UnknownHeaderCount = static_cast<USHORT>(unknown_.size());
        response_.Headers.pUnknownHeaders = unknown_.data();
    }
    HTTP_RESPONSE* Get() { return &response_; }

private:
    // Stores pointers into `name` and `value`, not copies, so the strings must live until the head
    // has been sent.
    void Add(const std::string& name, const std::string& value)
    {
        if (value.empty()) return;
        for (const KnownHeader& known : kKnownResponseHeaders) {
            // An exact match, case included: a header has to be spelled as in the table to reach
            // its slot.
            if (name == known.name) {
                response_.Headers.KnownHeaders[known.id].pRawValue = value.c_str();
                response_.Headers.KnownHeaders[known.id].RawValueLength = static_cast<USHORT>(value.size());
                return;
            }
        }
        unknown_.push_back(HTTP_UNKNOWN_HEADER{static_cast<USHORT>(name.size()), static_cast<USHORT>(value.size()),
                                               name.c_str(), value.c_str()});
    }

    int status_;
    HTTP_RESPONSE response_{};
    std::vector<HTTP_UNKNOWN_HEADER> unknown_;
};

// The chunk only points at `bytes`, which must stay alive and unchanged until the send returns.
// The cast is there because the system's field is not const; a send only reads from it.
HTTP_DATA_CHUNK MemoryChunk(const std::string& bytes)
{
    HTTP_DATA_CHUNK chunk{};
    chunk.DataChunkType = HttpDataChunkFromMemory;
    chunk.FromMemory.pBuffer = const_cast<char*>(bytes.data());
    chunk.FromMemory.BufferLength = static_cast<ULONG>(bytes.size());
    return chunk;
}

// Each connection carries one request, as on Linux: the system closes it
// once the reply is sent.
void SendWhole(HANDLE queue, HTTP_REQUEST_ID id, const Reply& reply, bool withBody = true)
{
    // For a HEAD reply whose body has 512 bytes this is "512", and no chunk is attached below. It
    // is a local of its own because `head` keeps a pointer to its text.
    const std::string length = withBody ? std::string() : std::to_string(reply.body.size());
    ResponseHead head(reply, length);
    HTTP_DATA_CHUNK chunk = MemoryChunk(reply.body);
    if (withBody && !reply.body.empty()) {
        head.Get()->EntityChunkCount = 1;
        head.Get()->pEntityChunks = &chunk;
    }
    // With no OVERLAPPED given, the call returns only when it is done with the head and the chunk,
    // so both can live on this stack.
    ULONG sent = 0;
    ::HttpSendHttpResponse(queue, id, HTTP_SEND_RESPONSE_FLAG_DISCONNECT, head.Get(), nullptr, &sent, nullptr, 0,
                           nullptr, nullptr);
}

// The system sends a HEAD reply's body as it is given; it must be left out.
void SendTo(HANDLE queue, const HTTP_REQUEST& request, const Reply& reply)
{
    SendWhole(queue, request.RequestId, reply, request.Verb != HttpVerbHEAD);
}

}  // namespace

// What the service holds; the service's own calls are at the end.
class HttpService::Impl {
public:
    explicit Impl(ServiceSettings settings) : settings_(std::move(settings)) {}

    void Receive(HANDLE queue);
    void Answer(HANDLE queue, const HTTP_REQUEST& request);
    // The body, or more than REQUEST_BODY_MAX_BYTES of it when it is larger.
    std::string Body(HANDLE queue, const HTTP_REQUEST& request);
    void ServeEvents(HANDLE queue, const HTTP_REQUEST& request);

    StationControl* station_ = nullptr;  // set before the first request is received
    ServiceSettings settings_;
    win32::RequestQueue queue_;
    // Filled by Serve and joined by Stop; empty when the service was bound but never served.
    std::vector<std::thread> threads_;
    // Holds the service's stop flag as well as the streams: Receive looks at it before each
    // request.
    EventStreams streams_;
    const bool canStream_ = CanStream();
};

// What each service thread runs: it receives a request, answers it in full and only then takes the
// next. The request's headers, path and first body bytes all lie in this thread's buffer and are
// overwritten by the next receive, so nothing may keep a pointer into them after Answer returns.
void HttpService::Impl::Receive(HANDLE queue)
{
    std::vector<char> buffer(kRequestBufferBytes);
    auto* request = reinterpret_cast<HTTP_REQUEST*>(buffer.data());
    while (!streams_.Stopping()) {
        ULONG received = 0;
        // HTTP_NULL_ID asks for the next new request. The flag has the body bytes that have
        // already come copied in behind the head, where Body finds them first.
        const ULONG code = ::HttpReceiveHttpRequest(queue, HTTP_NULL_ID, HTTP_RECEIVE_REQUEST_FLAG_COPY_BODY, request,
                                                    static_cast<ULONG>(buffer.size()), &received, nullptr);
        // The buffer was too small for the head. The request's id is filled in even so, which is
        // enough to refuse it; the rest of the structure is not to be relied on.
        if (code == ERROR_MORE_DATA) {
            SendWhole(queue, request->RequestId, RefusalReply(kHeadTooLarge, HEAD_TOO_LARGE_ERROR));
            continue;
        }
        if (code != NO_ERROR) {
            // An aborted call or an invalid handle means that the queue was closed, so the thread
            // ends. Other errors concern a single request, and the loop goes on to the next.
            if (streams_.Stopping() || code == ERROR_OPERATION_ABORTED || code == ERROR_INVALID_HANDLE) return;
            continue;
        }
        // An exception that left the thread's function would end the whole process, so it becomes
        // an internal error reply and the thread goes on.
        try {
            Answer(queue, *request);
        } catch (...) {
            SendTo(queue, *request, InternalErrorReply());
        }
    }
}

// Takes one request through the access rules, the route match and its reply. The body is read only
// in the cases that need it, after Admit has let the request through, so a refused client's body
// is never fetched.
void HttpService::Impl::Answer(HANDLE queue, const HTTP_REQUEST& request)
{
    const std::string method = Method(request);
    const std::string path = Path(request);
    // The system gives this header as one value, so the list below has one entry or none.
    const std::string contentLength = KnownValue(request, HttpHeaderContentLength);
    RequestHead head{method,
                     path,
                     contentLength.empty() ? std::vector<std::string>{} : std::vector<std::string>{contentLength},
                     !KnownValue(request, HttpHeaderTransferEncoding).empty(),
                     RequestFacts{false, KnownValue(request, HttpHeaderHost), UnknownValue(request, "Origin").value_or(""),
                                  UnknownValue(request, "Sec-Fetch-Site").value_or(""),
                                  KnownValue(request, HttpHeaderAuthorization), LocalAddress(request)}};
    const AccessRules rules{settings_.listen, queue_.Port(), settings_.token, settings_.readOpen};
    if (std::optional<Reply> refusal = Admit(rules, std::move(head), *station_))
        return SendTo(queue, request, *refusal);
    // match.route is used without a null check, which holds only because Admit has already refused
    // a path that is not a listed route. Keep this after it.
    const RouteMatch match = MatchRoute(method, path);
    switch (match.route->kind) {
    case RouteKind::Page: return SendTo(queue, request, PageReply());
    case RouteKind::State: return SendTo(queue, request, StateReply(*station_));
    case RouteKind::Metrics: return SendTo(queue, request, MetricsReply(*station_, streams_.Counts()));
    // Returns only when the stream ends; until then this thread receives nothing else.
    case RouteKind::Events: return ServeEvents(queue, request);
    case RouteKind::Stop: return SendTo(queue, request, StopReply(*station_, Body(queue, request)));
    case RouteKind::Pause:
    case RouteKind::Resume:
        // One call serves both kinds, since the path it is given ends in the action. Only the size
        // of the body is passed on, not its content.
        return SendTo(queue, request, PauseReply(*station_, method, path, Body(queue, request).size()));
    }
}

// Joins the body from two places: the chunks that came with the request, then the rest, fetched
// from the queue in parts.
std::string HttpService::Impl::Body(HANDLE queue, const HTTP_REQUEST& request)
{
    std::string body;
    for (USHORT i = 0; i < request.EntityChunkCount; ++i) {
        const HTTP_DATA_CHUNK& chunk = request.pEntityChunks[i];
        if (chunk.DataChunkType == HttpDataChunkFromMemory)
            body.append(static_cast<const char*>(chunk.FromMemory.pBuffer), chunk.FromMemory.BufferLength);
    }
    // Set when the body did not all come with the request; without it the chunks above are the
    // whole body.
    bool more = (request.Flags & HTTP_REQUEST_FLAG_MORE_ENTITY_BODY_EXISTS) != 0;
    std::array<char, kBodyChunkBytes> part{};
    // The test is <= so that a body of exactly the limit with more to come is read once more and
    // ends up larger than the limit. That is how a caller tells a body that is too large from one
    // that just fits.
    while (more && body.size() <= REQUEST_BODY_MAX_BYTES) {
        ULONG got = 0;
        const ULONG code = ::HttpReceiveRequestEntityBody(queue, request.RequestId, 0, part.data(),
                                                          static_cast<ULONG>(part.size()), &got, nullptr);
        body.append(part.data(), got);
        // The end of the body is reported as an error code too (ERROR_HANDLE_EOF), so whatever is
        // not NO_ERROR ends the loop.
        more = code == NO_ERROR;
    }
    return body;
}

// Runs a whole event stream on the calling thread: it opens a client, sends the head, then lets
// the client write until it is done. The client is held only here, so its slot is given back on
// each way out, also when sending the head fails.
void HttpService::Impl::ServeEvents(HANDLE queue, const HTTP_REQUEST& request)
{
    if (!canStream_)
        return SendTo(queue, request,
                         RefusalReply(kNotImplemented, "event streams are not available on this system's HTTP server"));
    // Opened before any of the response is sent, while a refusal can still go out with its own
    // status.
    auto opened = streams_.Open(*station_, UnknownValue(request, "Last-Event-ID"));
    if (const Reply* refusal = std::get_if<Reply>(&opened)) return SendTo(queue, request, *refusal);
    const std::shared_ptr<EventClient> client = std::get<std::shared_ptr<EventClient>>(std::move(opened));
    // Its body is empty and no length is given: the response stays open through the MORE_DATA
    // flag, and the events follow as separate sends.
    const Reply opening{200, "text/event-stream", "", {}};
    ResponseHead head(opening);
    ULONG sent = 0;
    if (::HttpSendHttpResponse(queue, request.RequestId, HTTP_SEND_RESPONSE_FLAG_MORE_DATA, head.Get(), nullptr, &sent,
                               nullptr, 0, nullptr, nullptr) != NO_ERROR)
        return;
    // `request` is captured by reference, which holds because `write` is used only within this
    // call. A send that fails returns false, telling the client's Send that no more is taken.
    const EventClient::Write write = [queue, &request](const std::string& frames) {
        HTTP_DATA_CHUNK chunk = MemoryChunk(frames);
        ULONG written = 0;
        return ::HttpSendResponseEntityBody(queue, request.RequestId, HTTP_SEND_RESPONSE_FLAG_MORE_DATA, 1, &chunk,
                                            &written, nullptr, 0, nullptr, nullptr) == NO_ERROR;
    };
    // No sleep is needed here: Send itself waits a little when there is nothing to send.
    while (client->Send(write)) {
    }
    // A last send without chunks ends the response and has the connection closed.
    ULONG written = 0;
    ::HttpSendResponseEntityBody(queue, request.RequestId, HTTP_SEND_RESPONSE_FLAG_DISCONNECT, 0, nullptr, &written,
                                 nullptr, 0, nullptr, nullptr);
}

HttpService::HttpService(ServiceSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

// The threads use Impl, so they must be joined before it goes; destroying a std::thread that is
// still joinable would also end the process. After an earlier Stop this does nothing.
HttpService::~HttpService() { Stop(); }

std::string HttpService::Bind() { return impl_->queue_.Open(impl_->settings_.listen); }

void HttpService::Serve(StationControl& station)
{
    // Set before the first thread starts, so each of them sees it without a lock.
    impl_->station_ = &station;
    const HANDLE queue = impl_->queue_.Handle();
    for (std::size_t i = 0; i < kReceivingThreads; ++i)
        impl_->threads_.emplace_back([this, queue] { impl_->Receive(queue); });
}

// The order matters. streams_.Stop() comes first: it ends the open streams and sets the flag that
// the receive loops check. Closing the queue then frees the threads that are blocked in a receive,
// and without it the joins would wait for requests that may never come. Only the first call does
// this; a later one returns at once.
void HttpService::Stop()
{
    if (!impl_->streams_.Stop()) return;
    // Closing the queue ends every receive in progress.
    impl_->queue_.Close();
    for (std::thread& thread : impl_->threads_) thread.join();
    impl_->threads_.clear();
}

unsigned HttpService::Port() const { return impl_->queue_.Port(); }

// Uses the queue's port, the same one the access rules in Answer are given, and not the one in the
// settings.
std::string HttpService::Url() const { return "http://" + impl_->settings_.listen.Authority(Port()) + "/"; }

}  // namespace cli
