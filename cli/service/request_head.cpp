#include "cli/service/request_head.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "cli/outputs/json_output.h"

namespace cli {
namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";
// What is read and thrown away after a refusal, so that closing the socket
// does not reset the connection before the client has read the answer.
constexpr std::size_t kDrainMaxBytes = 1 << 20;
constexpr std::chrono::milliseconds kDrainPatience{500};

bool LineTooLong(std::string_view lines, std::size_t longest)
{
    for (std::size_t start = 0;;) {
        const std::size_t end = lines.find(kLineEnd, start);
        const std::size_t length = (end == std::string_view::npos ? lines.size() : end) - start;
        if (length > longest) return true;
        if (end == std::string_view::npos) return false;
        start = end + kLineEnd.size();
    }
}

}  // namespace

void AnswerHeadRefusal(int socket, HeadCheck check)
{
    const bool line = check == HeadCheck::LineTooLong;
    const std::string body =
        Json{{"error", line ? LINE_TOO_LONG_ERROR : HEAD_TOO_LARGE_ERROR}}.dump() + "\n";
    const std::string answer = std::string(line ? "HTTP/1.1 414 URI Too Long" : "HTTP/1.1 431 Request Header Fields Too Large") +
                               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
    if (::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) return;
    ::shutdown(socket, SHUT_WR);
    char discarded[4096];
    const auto deadline = std::chrono::steady_clock::now() + kDrainPatience;
    for (std::size_t drained = 0; drained < kDrainMaxBytes;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{socket, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) != 1) return;
        const ssize_t n = ::recv(socket, discarded, sizeof discarded, 0);
        if (n <= 0) return;
        drained += static_cast<std::size_t>(n);
    }
}


HeadCheck JudgeHead(std::string_view received)
{
    const std::size_t end = received.find(kHeadEnd);
    const std::string_view head = received.substr(0, end == std::string_view::npos ? received.size() : end + kLineEnd.size());
    const std::size_t firstEnd = head.find(kLineEnd);
    if ((firstEnd == std::string_view::npos ? head.size() : firstEnd) > REQUEST_LINE_MAX_BYTES) return HeadCheck::LineTooLong;
    if (head.size() > REQUEST_HEAD_MAX_BYTES || LineTooLong(head, REQUEST_LINE_MAX_BYTES)) return HeadCheck::HeadTooLarge;
    return end == std::string_view::npos ? HeadCheck::Incomplete : HeadCheck::Fits;
}

HeadCheck PeekHead(int socket, std::size_t& seen)
{
    std::string peeked(REQUEST_HEAD_MAX_BYTES + kHeadEnd.size(), '\0');
    const ssize_t n = ::recv(socket, peeked.data(), peeked.size(), MSG_PEEK | MSG_DONTWAIT);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? HeadCheck::Incomplete : HeadCheck::Gone;
    const std::size_t now = static_cast<std::size_t>(n);
    // Readable with nothing new: the client has closed its end.
    if (n == 0 || (seen > 0 && now <= seen)) return HeadCheck::Gone;
    seen = now;
    HeadCheck check = JudgeHead(std::string_view(peeked.data(), now));
    if (check == HeadCheck::Incomplete && now >= peeked.size()) check = HeadCheck::HeadTooLarge;
    const int wanted = check == HeadCheck::Incomplete ? static_cast<int>(now) + 1 : 1;
    ::setsockopt(socket, SOL_SOCKET, SO_RCVLOWAT, &wanted, sizeof wanted);
    return check;
}

}  // namespace cli
