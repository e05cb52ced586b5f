// What is known of one NELD device: what a command chooses it by, and what
// its outcome tells of it.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace cli {

struct NeldDevice {
    std::string path;
    std::string port;        // empty where the platform cannot tell
    std::string identifier;  // 24 upper-case hex digits; empty until read, or when the read failed
    bool busy = false;       // another process of ours has it reserved
    DWORD holder = 0;        // that process, 0 when it cannot be told
};

}  // namespace cli
