// The HTTP service beside a running `neld station`: the address is taken and
// the token read before the station starts, the service answers while the
// station runs and is closed before the station's end is told.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "cli/service/service_options.h"
#include "cli/station/station_control.h"

namespace cli {

class HttpService;

class StationService {
public:
    StationService();
    ~StationService();
    StationService(const StationService&) = delete;
    StationService& operator=(const StationService&) = delete;

    struct Refusal {
        int status = 0;  // 0: it listens
        std::string message;
    };
    // Reads the token file and takes the address.
    Refusal Open(const ServiceOptions& options, bool json, std::FILE* out);

    // What the station calls with its control once it runs, and with none
    // before it ends. Once serving, it prints `listening on URL` (with
    // --json, a listening event) on the output Open was given.
    void Attach(StationControl* station);

private:
    std::unique_ptr<HttpService> service_;
    std::string host_;
    bool json_ = false;
    std::FILE* out_ = nullptr;
};

}  // namespace cli
