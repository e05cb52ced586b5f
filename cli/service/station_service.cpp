#include "cli/service/station_service.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "cli/outputs/json_output.h"
#include "cli/service/http_service.h"
#include "cli/service/token_file.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/quoted.h"

namespace cli {
namespace {

#ifdef __GLIBC__
// The service's threads (one per event stream and a few more) would each get
// an allocation arena of their own, each keeping what it freed; a few shared
// ones keep the station's memory to what it uses.
constexpr int kAllocationArenas = 2;
#endif

}  // namespace

StationService::StationService() = default;
StationService::~StationService() = default;

StationService::Refusal StationService::Open(const ServiceOptions& options, bool json, std::FILE* out)
{
    const std::optional<ListenAddress> listen = ParseListenAddress(options.listenText);
    if (!listen) return {EXIT_USAGE, "--listen takes HOST:PORT ([ADDRESS]:PORT for IPv6), not " + Quoted(options.listenText)};
    if (const std::string reason = UnresolvableReason(*listen); !reason.empty())
        return {EXIT_USAGE, "--listen names a host that cannot be resolved: " + Quoted(listen->host) + ": " + reason};
    std::optional<std::string> token;
    if (!options.tokenFile.empty()) {
        TokenRead read = ReadTokenFile(options.tokenFile);
        if (!read.error.empty()) return {EXIT_NO_INPUT, read.error};
        token = std::move(read.token);
    }
#ifdef __GLIBC__
    // Before any of the station's or the service's threads is started.
    ::mallopt(M_ARENA_MAX, kAllocationArenas);
#endif
    service_ = std::make_unique<HttpService>(ServiceSettings{*listen, std::move(token), options.readOpen});
    if (std::string problem = service_->Bind(); !problem.empty()) {
        service_.reset();
        return {EXIT_CANNOT_CREATE, problem};
    }
    host_ = listen->host;
    json_ = json;
    out_ = out;
    return {};
}

void StationService::Attach(StationControl* station)
{
    if (!service_) return;
    if (station == nullptr) return service_->Stop();
    service_->Serve(*station);
    if (json_) {
        PrintJson(out_, Json{{"event", "listening"}, {"url", service_->Url()}, {"host", host_}, {"port", service_->Port()}});
    } else {
        std::fprintf(out_, "listening on %s\n", service_->Url().c_str());
        std::fflush(out_);
    }
}

}  // namespace cli
