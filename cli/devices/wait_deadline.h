// The end of a `--wait`: a point on the platform's clock, and while a lookup
// that began before it runs past it, a platform on which every device open
// fails at once, so that a device that never answers cannot hold the lookup
// for its whole reply wait. A lookup begun at the end (a wait of 0) runs
// whole: a wait always looks once.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/forwarding_backend.h"

namespace cli {

class WaitDeadline {
public:
    // None: no end.
    explicit WaitDeadline(std::optional<double> seconds);
    bool Passed() const;
    // How much of `ms` is left before the end.
    unsigned Capped(unsigned ms) const;

private:
    std::optional<std::uint64_t> endMs_;
};

// Installed for the life of a scope over the platform in use.
class DeadlineBackend final : public platform::ForwardingBackend {
public:
    explicit DeadlineBackend(const WaitDeadline& deadline);
    ~DeadlineBackend() override;
    DeadlineBackend(const DeadlineBackend&) = delete;
    DeadlineBackend& operator=(const DeadlineBackend&) = delete;

    HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD creation, DWORD flags,
                       HANDLE templateFile) override;

    // A look begins: it may be cut short only when it began before the end.
    void LookBegins();
    // Whether an open was refused since the last call: the look it was part
    // of saw less than the devices there are.
    bool TakeCutShort();

private:
    const WaitDeadline& deadline_;
    platform::Backend* previous_;
    bool lookMayBeCut_ = true;
    bool cutShort_ = false;
};

}  // namespace cli
