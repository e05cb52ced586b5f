#include "cli/service/station_service.h"

#include "cli/exit_codes.h"
#include "cli/outputs/json_output.h"
#include "cli/service/http_service.h"
#include "cli/service/token_file.h"

namespace cli {

StationService::StationService() = default;
StationService::~StationService() = default;

StationService::Refusal StationService::Open(const ServiceOptions& options, bool json, std::FILE* out)
{
    const std::optional<ListenAddress> listen = ParseListenAddress(options.listenText);
    if (!listen) return {EXIT_USAGE, "--listen takes HOST:PORT ([ADDRESS]:PORT for IPv6), not '" + options.listenText + "'"};
    std::optional<std::string> token;
    if (!options.tokenFile.empty()) {
        TokenRead read = ReadTokenFile(options.tokenFile);
        if (!read.error.empty()) return {EXIT_NO_INPUT, read.error};
        token = std::move(read.token);
    }
    service_ = std::make_unique<HttpService>(ServiceSettings{*listen, std::move(token), options.readOpen});
    if (std::string problem = service_->Bind(); !problem.empty()) {
        service_.reset();
        return {EXIT_CANNOT_CREATE, problem};
    }
    if (json) {
        PrintJson(out, Json{{"event", "listening"}, {"url", service_->Url()}, {"host", listen->host}, {"port", service_->Port()}});
    } else {
        std::fprintf(out, "listening on %s\n", service_->Url().c_str());
        std::fflush(out);
    }
    return {};
}

void StationService::Attach(StationControl* station)
{
    if (!service_) return;
    if (station != nullptr) service_->Serve(*station);
    else service_->Stop();
}

}  // namespace cli
