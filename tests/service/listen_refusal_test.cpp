// Each --listen the station cannot serve is refused before the station
// starts, with its exit code and the system's own words for why.
#include <gtest/gtest.h>

#include "cli/service/http_service.h"
#include "cli/service/station_service.h"
#include "cli/shared/exit_codes.h"

namespace test {
namespace {

TEST(ListenRefusalTest, EachAddressThatCannotBeServedIsRefusedWithItsCodeAndReason)
{
    cli::HttpService taken(cli::ServiceSettings{cli::ListenAddress{"127.0.0.1", 0}, std::nullopt, false});
    ASSERT_EQ(taken.Bind(), "");
    const std::string inUse = "127.0.0.1:" + std::to_string(taken.Port());
    struct Case {
        const char* name;
        std::string listen;
        int status;
        std::string message;  // its start: the resolver words its reason by cause
    };
    const Case cases[] = {
        {"not HOST:PORT", "localhost", cli::EXIT_USAGE, "--listen takes HOST:PORT ([ADDRESS]:PORT for IPv6), not 'localhost'"},
        {"IPv6 without brackets", "::1:8080", cli::EXIT_USAGE, "--listen takes HOST:PORT"},
        {"a name no resolver knows", "no-such-station.invalid:8080", cli::EXIT_USAGE,
         "--listen names a host that cannot be resolved: 'no-such-station.invalid': "},
        {"an address in use", inUse, cli::EXIT_CANNOT_CREATE, "cannot listen on " + inUse + ": Address already in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cli::StationService service;
        const cli::StationService::Refusal refusal = service.Open(cli::ServiceOptions{c.listen, "", false}, false, stdout);
        EXPECT_EQ(refusal.status, c.status);
        EXPECT_EQ(refusal.message.rfind(c.message, 0), 0u) << refusal.message;
    }
}

}  // namespace
}  // namespace test
