/*
 * Takes one URL from the Windows HTTP Server API and gives it back. Open starts the API, creates
 * the request queue, settles the port and adds the URL, in that order, and turns a failure at any
 * step into a message for the user. What was taken before a failure stays recorded in the members,
 * so Close and the destructor release just that much. For port 0, FreePort asks Winsock for a free
 * port first, since the URL must name a real one.
 */
#include "cli/service/windows/request_queue.h"

#include <memory>

#include "cli/service/windows/winsock_session.h"
#include "platform/windows/system_message.h"
#include "platform/windows/utf8_text.h"

namespace cli::win32 {
namespace {

constexpr HTTPAPI_VERSION kApiVersion = HTTPAPI_VERSION_1;

// Owns one socket handle and closes it on leaving the scope. It cannot be copied, since two owners
// would close the same handle twice.
class Socket {
public:
    explicit Socket(SOCKET socket) : socket_(socket) {}
    ~Socket()
    {
        if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    SOCKET Get() const { return socket_; }

private:
    SOCKET socket_;
};

// The port is passed apart from the address because, for a requested port 0, the one really tried
// is known only later.
std::string Refusal(const ListenAddress& address, unsigned port, ULONG code)
{
    const std::string authority = address.Authority(port);
    // A user who is not an administrator may take only the URLs reserved for them.
    if (code == ERROR_ACCESS_DENIED)
        return "cannot listen on " + authority + ": this user may not take http://" + authority +
               "/; an administrator reserves it with: netsh http add urlacl url=http://" + authority + "/ user=USER";
    return "cannot listen on " + authority + ": " + platform::win32::SystemMessage(code);
}

}  // namespace

unsigned FreePort(const std::string& host, int& error)
{
    // Declared first so that it is destroyed last: closing the socket and freeing the address list
    // still need Winsock running.
    const WinsockSession winsock;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if ((error = ::getaddrinfo(host.c_str(), "0", &hints, &found)) != 0) return 0;
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
    // Only the first address found for the host is tried.
    const Socket socket(::socket(found->ai_family, found->ai_socktype, found->ai_protocol));
    sockaddr_storage bound{};
    int length = sizeof bound;
    if (socket.Get() == INVALID_SOCKET || ::bind(socket.Get(), found->ai_addr, static_cast<int>(found->ai_addrlen)) != 0 ||
        ::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        // Read before the return, because closing the socket on the way out could replace the last
        // error.
        error = ::WSAGetLastError();
        return 0;
    }
    // The port is at a different place in the two address types and in network byte order, hence
    // the ntohs below.
    const u_short port = bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(bound).sin6_port
                                                     : reinterpret_cast<const sockaddr_in&>(bound).sin_port;
    return ::ntohs(port);
}

std::string RequestQueue::Open(const ListenAddress& address)
{
    ULONG code = ::HttpInitialize(kApiVersion, HTTP_INITIALIZE_SERVER, nullptr);
    if (code != NO_ERROR) return Refusal(address, address.port, code);
    // Set only after success, so that the destructor pairs HttpTerminate with an HttpInitialize
    // that worked.
    initialized_ = true;
    if ((code = ::HttpCreateHttpHandle(&queue_, 0)) != NO_ERROR) {
        // Null is the mark for no queue that Close checks.
        queue_ = nullptr;
        return Refusal(address, address.port, code);
    }
    port_ = address.port;
    // The system's server takes no port 0: a free one is found with a
    // socket and taken once that socket is closed. Another program may take
    // it in between; the URL then cannot be added, and that is said.
    if (port_ == 0) {
        int error = 0;
        port_ = FreePort(address.host, error);
        if (port_ == 0) return Refusal(address, 0, static_cast<ULONG>(error));
    }
    const std::wstring url = platform::win32::WideFromUtf8("http://" + address.Authority(port_) + "/");
    if ((code = ::HttpAddUrl(queue_, url.c_str(), nullptr)) != NO_ERROR) return Refusal(address, port_, code);
    // Kept only once the URL has been added, so Close never removes one that this queue does not
    // hold.
    url_ = url;
    return "";
}

void RequestQueue::Close()
{
    // Makes a second call harmless, such as the destructor's after an explicit Close.
    if (queue_ == nullptr) return;
    if (!url_.empty()) ::HttpRemoveUrl(queue_, url_.c_str());
    url_.clear();
    ::CloseHandle(queue_);
    queue_ = nullptr;
}

RequestQueue::~RequestQueue()
{
    // The queue handle has to go before the API that made it is shut down.
    Close();
    if (initialized_) ::HttpTerminate(HTTP_INITIALIZE_SERVER, nullptr);
}

}  // namespace cli::win32
