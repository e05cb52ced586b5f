#include "cli/service/listen_address.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <ws2tcpip.h>

#include "cli/service/windows/winsock_session.h"
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

namespace cli {
namespace {

constexpr unsigned kLargestPort = 65535;
constexpr unsigned kDefaultHttpPort = 80;
constexpr std::size_t kLongestPortDigits = 5;

std::optional<unsigned> ParsePort(const std::string& digits)
{
    if (digits.empty() || digits.size() > kLongestPortDigits) return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    const unsigned port = static_cast<unsigned>(std::stoul(digits));
    if (port > kLargestPort) return std::nullopt;
    return port;
}

bool IsIpv6(const std::string& host)
{
    in6_addr parsed{};
    return inet_pton(AF_INET6, host.c_str(), &parsed) == 1;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// HOST:PORT or [V6]:PORT split; nothing when it is neither.
std::optional<std::pair<std::string, std::string>> Split(const std::string& text)
{
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos) return std::nullopt;
        const std::string rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return std::nullopt;
        return std::make_pair(text.substr(1, close - 1), rest.empty() ? std::string() : rest.substr(1));
    }
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return std::make_pair(text, std::string());
    if (text.find(':') != colon) return std::nullopt;  // an IPv6 literal needs its brackets
    return std::make_pair(text.substr(0, colon), text.substr(colon + 1));
}

std::string Bracketed(const std::string& host) { return IsIpv6(host) ? "[" + host + "]" : host; }

}  // namespace

std::string ListenAddress::Authority(unsigned boundPort) const { return Bracketed(host) + ":" + std::to_string(boundPort); }

bool ListenAddress::Loopback() const
{
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return Lower(host) == "localhost";
}

std::optional<ListenAddress> ParseListenAddress(const std::string& text)
{
    const auto parts = Split(text);
    if (!parts || parts->first.empty() || parts->second.empty()) return std::nullopt;
    const std::optional<unsigned> port = ParsePort(parts->second);
    if (!port) return std::nullopt;
    if (text.front() == '[' && !IsIpv6(parts->first)) return std::nullopt;
    return ListenAddress{parts->first, *port};
}


std::string UnresolvableReason(const ListenAddress& address)
{
#ifdef _WIN32
    const win32::WinsockSession winsock;
#endif
    // As a listening socket asks for it.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const int failure = ::getaddrinfo(address.host.c_str(), nullptr, &hints, &found);
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
    if (failure == 0) return "";
#ifdef _WIN32
    return ::gai_strerrorA(failure);
#else
    return failure == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(failure);
#endif
}

bool HostNamesAddress(const std::string& host, const ListenAddress& address, unsigned boundPort,
                      const std::string& localAddress)
{
    const auto parts = Split(host);
    if (!parts || parts->first.empty()) return false;
    const std::optional<unsigned> port = parts->second.empty() ? std::optional<unsigned>(kDefaultHttpPort) : ParsePort(parts->second);
    if (!port || *port != boundPort) return false;
    const std::string name = Lower(parts->first);
    if (host.front() != '[' && IsIpv6(name)) return false;
    if (name == Lower(address.host)) return true;
    if (!localAddress.empty() && name == Lower(localAddress)) return true;
    return address.Loopback() && name == "localhost";
}

}  // namespace cli
