// The system's HTTP server (the HTTP Server API, http.sys) as the station's
// service takes it: one request queue that receives for one URL, held for
// as long as the service runs and given back whole when it ends.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <http.h>

#include <string>

#include "cli/service/listen_address.h"

namespace cli::win32 {

class RequestQueue {
public:
    RequestQueue() = default;
    ~RequestQueue();
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    // Takes http://HOST:PORT/ (a free port for port 0); the reason when it
    // cannot, else empty.
    std::string Open(const ListenAddress& address);
    // Ends every receive and send in progress; they fail from then on.
    void Close();

    HANDLE Handle() const { return queue_; }
    unsigned Port() const { return port_; }

private:
    bool initialized_ = false;
    HANDLE queue_ = nullptr;
    std::wstring url_;
    unsigned port_ = 0;
};

// The port the system gives a socket bound to port 0 on `host`; 0 with the
// Winsock error in `error` when there is none.
unsigned FreePort(const std::string& host, int& error);

}  // namespace cli::win32
