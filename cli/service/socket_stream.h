// One accepted connection as the HTTP library reads and writes it: each read
// and write waits at most its time-out, so a client that stalls is let go
// instead of holding a thread for ever.
#pragma once

#include <chrono>

#include <httplib.h>

namespace cli {

class SocketStream : public httplib::Stream {
public:
    SocketStream(int socket, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return socket_; }

private:
    int socket_;
    std::chrono::milliseconds readTimeout_;
    std::chrono::milliseconds writeTimeout_;
};

}  // namespace cli
