/*
 * Bounds the wait for reads and writes on a connected socket. A poll waits first, up to the read
 * or write time-out, and recv or send is called only once it reports the socket ready. The
 * constructor also sets both limits on the socket itself, for a call that still blocks after that.
 * A wait that runs out gives -1, the same value as a failed recv or send. The socket is not closed
 * here: whoever opened it keeps it open while the stream is in use and closes it afterwards.
 */
#include "cli/service/socket_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace cli {
namespace {

constexpr long kMsPerSecond = 1000;
constexpr long kUsPerMs = 1000;

// A hang-up or an error counts as ready too, so that the recv or send that follows reports it at
// once instead of the wait running out.
bool Ready(int socket, short events, std::chrono::milliseconds timeout)
{
    pollfd watched{socket, events, 0};
    return ::poll(&watched, 1, static_cast<int>(timeout.count())) == 1 && (watched.revents & (events | POLLHUP | POLLERR)) != 0;
}

// Splits the time-out into whole seconds and the rest in microseconds: 2500 ms becomes 2 s and
// 500000 us. A value of zero means no limit to these socket options, whereas poll given 0 returns
// at once.
void SetTimeout(int socket, int option, std::chrono::milliseconds timeout)
{
    timeval value{static_cast<time_t>(timeout.count() / kMsPerSecond),
                  static_cast<suseconds_t>((timeout.count() % kMsPerSecond) * kUsPerMs)};
    ::setsockopt(socket, SOL_SOCKET, option, &value, sizeof value);
}

void Name(const sockaddr_storage& address, std::string& ip, int& port)
{
    // Starts empty, so an address of another family gives an empty ip and leaves port as it was.
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

SocketStream::SocketStream(int socket, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
    : socket_(socket), readTimeout_(readTimeout), writeTimeout_(writeTimeout)
{
    // A blocking send of more than fits gives up after the write time-out too.
    SetTimeout(socket_, SO_RCVTIMEO, readTimeout_);
    SetTimeout(socket_, SO_SNDTIMEO, writeTimeout_);
}

bool SocketStream::is_readable() const { return Ready(socket_, POLLIN, readTimeout_); }

bool SocketStream::is_writable() const { return Ready(socket_, POLLOUT, writeTimeout_); }

ssize_t SocketStream::read(char* ptr, size_t size)
{
    if (!is_readable()) return -1;
    // Gives 0 when the peer has closed its side in order, and may give fewer bytes than asked for.
    return ::recv(socket_, ptr, size, 0);
}

ssize_t SocketStream::write(const char* ptr, size_t size)
{
    if (!is_writable()) return -1;
    // Without MSG_NOSIGNAL, sending to a connection the peer has closed would raise SIGPIPE, which
    // by default ends the process; with it, send fails with -1.
    return ::send(socket_, ptr, size, MSG_NOSIGNAL);
}

void SocketStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // When the system cannot name the peer, ip and port keep what the caller put in them.
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Name(address, ip, port);
}

void SocketStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Name(address, ip, port);
}

}  // namespace cli
