/*
 * Decides whether a request may go on, from the station's rules and facts already taken from the
 * request; it keeps no state. CheckAccess runs its checks in a fixed order and returns the first
 * refusal, or nothing when all pass: the Host header, then the origin, then the token. The token
 * is thus compared only for a request that named this station and was not refused for its origin.
 */
#include "cli/service/access_rules.h"

#include <cctype>
#include <string_view>

namespace cli {
namespace {

constexpr int kUnauthorized = 401;
constexpr int kForbidden = 403;
constexpr int kBadRequest = 400;
constexpr std::string_view kBearer = "bearer";

// Takes as long whatever the first differing byte, so timing tells nothing
// of the token.
bool SameText(const std::string& a, const std::string& b)
{
    // Differing lengths set a bit that nothing later clears, as the loop only ORs. The index into
    // `b` wraps, so a longer `a` stays in range, and an empty `b` matches nothing.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i % (b.size() ? b.size() : 1)]);
    return difference == 0 && !b.empty();
}

// The scheme is named in any case and parted from its token by spaces.
bool CarriesToken(const RequestFacts& request, const std::string& token)
{
    const std::string& field = request.authorization;
    if (field.size() <= kBearer.size() || field[kBearer.size()] != ' ') return false;
    for (std::size_t i = 0; i < kBearer.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(field[i])) != kBearer[i]) return false;
    // In "Bearer  abc", with two spaces, the search starts at 6 and finds 8, so "abc" is compared.
    // Trailing spaces would count as part of the token.
    const std::size_t start = field.find_first_not_of(' ', kBearer.size());
    return start != std::string::npos && SameText(field.substr(start), token);
}

std::optional<Refusal> CheckOrigin(const AccessRules& rules, const RequestFacts& request)
{
    if (request.fetchSite == "cross-site" || request.fetchSite == "same-site")
        return Refusal{kForbidden, "requests from another site are refused"};
    if (request.origin.empty()) return std::nullopt;
    const std::string scheme = "http://";
    const bool same = request.origin.compare(0, scheme.size(), scheme) == 0 &&
                      HostNamesAddress(request.origin.substr(scheme.size()), rules.address, rules.boundPort,
                                       request.localAddress);
    if (same) return std::nullopt;
    return Refusal{kForbidden, "requests from another origin are refused"};
}

}  // namespace

std::optional<Refusal> CheckAccess(const AccessRules& rules, const RequestFacts& request)
{
    if (request.host.empty()) return Refusal{kBadRequest, "the request names no Host"};
    if (!HostNamesAddress(request.host, rules.address, rules.boundPort, request.localAddress))
        return Refusal{kForbidden, "the Host header does not name this station"};
    if (auto refusal = CheckOrigin(rules, request)) return refusal;

    const bool needsToken = request.changes || (!rules.address.Loopback() && !rules.readOpen);
    if (!needsToken) return std::nullopt;
    // With no token set, nothing the client could send would help, hence 403; the 401s below are
    // for a token missing or wrong.
    if (!rules.token)
        return Refusal{kForbidden, request.changes ? "this station takes no changes: it was started without --token-file"
                                                   : "reading this station needs its token: it was started without --token-file"};
    if (request.authorization.empty()) return Refusal{kUnauthorized, "this request needs the station's token"};
    if (!CarriesToken(request, *rules.token)) return Refusal{kUnauthorized, "the token is not the station's"};
    return std::nullopt;
}

}  // namespace cli
