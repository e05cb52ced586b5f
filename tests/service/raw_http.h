// HTTP as a hostile or careless client speaks it: bytes on a socket, with
// no library to tidy them, and the whole answer read back.
#pragma once

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

namespace test {

// A connected socket to 127.0.0.1:port, closed when it goes.
class RawConnection {
public:
    static constexpr int kPatienceMs = 30000;

    explicit RawConnection(unsigned port, int receiveBuffer = 0) : socket_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        if (receiveBuffer > 0) setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        // A bound on how long a broken server could hold a test, not a
        // timing assertion: every read below ends by the server's doing.
        timeval patience{kPatienceMs / 1000, 0};
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }

    // False once the server no longer takes what is sent.
    bool Send(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Waits, reading nothing, until the server has closed its end; false
    // when it never did within the patience above.
    bool WaitClosedByServer()
    {
        pollfd watched{socket_, POLLRDHUP, 0};
        return ::poll(&watched, 1, kPatienceMs) == 1 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

    // Whether the server has closed its end by now, without waiting.
    bool ClosedByServerYet()
    {
        pollfd watched{socket_, POLLRDHUP, 0};
        return ::poll(&watched, 1, 0) == 1;
    }

    // The answer's status line and headers, and what came with them; for a
    // stream that does not end.
    std::string ReadHead()
    {
        std::string answer;
        char buffer[4096];
        while (answer.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
            if (n <= 0) return answer;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        return answer;
    }

    // Everything until the server closes the connection.
    std::string ReadAll()
    {
        std::string answer;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
            if (n <= 0) return answer;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int socket_;
    bool connected_ = false;
};

// The status code of an HTTP answer; 0 when there is none.
inline int StatusOf(const std::string& answer)
{
    if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || answer.size() < 12) return 0;
    return std::stoi(answer.substr(9, 3));
}

inline std::string BodyOf(const std::string& answer)
{
    const std::size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}

}  // namespace test
