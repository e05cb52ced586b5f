// A worker's tie to the process that started it, so that it never outlives
// it: whether that process is gone, however it ended (a second Ctrl-C, a
// kill), asked of the system rather than of the worker's input, which another
// process could still hold open.
#pragma once

#include <cstdint>
#include <memory>

namespace host {

std::uint32_t ThisProcessId();

class ParentWatch {
public:
    // `parent`: the process ID the parent said it has. On Linux the system
    // also sends this process SIGTERM, a stop request, once the parent goes.
    explicit ParentWatch(std::uint32_t parent);
    ~ParentWatch();
    ParentWatch(const ParentWatch&) = delete;
    ParentWatch& operator=(const ParentWatch&) = delete;

    // Never waits.
    bool Gone() const;

    struct Os;

private:
    std::unique_ptr<Os> os_;
};

}  // namespace host
