// A station's HTTP service over a FakeStation, on a free loopback port, and
// a client for it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

#include "cli/service/http_service.h"
#include "service/fake_station.h"

namespace test {

inline const std::string kToken = "s3cret-token";

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { Serve(kToken); }

    // A fresh station, buffering `buffered` events, and its service.
    void Serve(std::optional<std::string> token, bool readOpen = false, std::size_t buffered = 64)
    {
        service_.reset();
        station = std::make_unique<FakeStation>(buffered);
        service_ = std::make_unique<cli::HttpService>(
            cli::ServiceSettings{cli::ListenAddress{"127.0.0.1", 0}, std::move(token), readOpen});
        ASSERT_EQ(service_->Bind(), "");
        service_->Serve(*station);
        ASSERT_GT(service_->Port(), 0u);
    }

    unsigned Port() const { return service_->Port(); }
    std::string Authority() const { return "127.0.0.1:" + std::to_string(Port()); }

    std::unique_ptr<httplib::Client> Client() const
    {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", static_cast<int>(Port()));
        client->set_read_timeout(30, 0);
        return client;
    }

    static httplib::Headers WithToken(const std::string& token = kToken) { return {{"Authorization", "Bearer " + token}}; }

    std::unique_ptr<FakeStation> station;
    std::unique_ptr<cli::HttpService> service_;
};

}  // namespace test
