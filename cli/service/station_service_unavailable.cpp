// Windows: Debian has no cpp-httplib for this build, so a station there
// serves no HTTP and says so.
#include "cli/service/station_service.h"

#include "cli/shared/exit_codes.h"

namespace cli {

class HttpService {};

StationService::StationService() = default;
StationService::~StationService() = default;

StationService::Refusal StationService::Open(const ServiceOptions&, bool, std::FILE*)
{
    return {EXIT_USAGE, "--listen is not available in this build of neld: the station's HTTP service runs on Linux"};
}

void StationService::Attach(StationControl*) {}

}  // namespace cli
