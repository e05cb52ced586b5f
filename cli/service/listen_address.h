// Where the station's HTTP service listens, as `--listen HOST:PORT` names it,
// and the names a request's Host header may use for it.
#pragma once

#include <optional>
#include <string>

namespace cli {

struct ListenAddress {
    std::string host;  // as given, without the brackets of an IPv6 literal
    unsigned port = 0; // 0: the system picks a free one

    // HOST:PORT, with brackets around an IPv6 literal.
    std::string Authority(unsigned boundPort) const;
    bool Loopback() const;
};

// Nothing for text that is not HOST:PORT with a port of 0 to 65535.
std::optional<ListenAddress> ParseListenAddress(const std::string& text);

// Why the system cannot turn the address's host into an address to listen
// on (the resolver's own words), or empty when it can.
std::string UnresolvableReason(const ListenAddress& address);

// True when `host` (a Host header's value) names this address: the host as
// listened on, the literal address the connection reached, or, on loopback,
// localhost; and the bound port (a header without one means port 80).
bool HostNamesAddress(const std::string& host, const ListenAddress& address, unsigned boundPort,
                      const std::string& localAddress);

}  // namespace cli
