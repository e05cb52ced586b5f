// Winsock started for as long as this lives: it answers nothing before.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>

namespace cli::win32 {

class WinsockSession {
public:
    WinsockSession() : started_(::WSAStartup(kVersion, &data_) == 0) {}
    ~WinsockSession()
    {
        if (started_) ::WSACleanup();
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;

private:
    static constexpr WORD kVersion = MAKEWORD(2, 2);
    WSADATA data_{};
    bool started_;
};

}  // namespace cli::win32
