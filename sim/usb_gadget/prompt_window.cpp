#include "sim/usb_gadget/prompt_window.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace sim::usb_gadget {
namespace {
constexpr long kNanosecondsPerMillisecond = 1000000;
constexpr long kMillisecondsPerSecond = 1000;
}  // namespace

// A timer rather than the clock: the loop that watches the endpoint reads no
// clock, which in an emulated machine can be a slow device of its own.
PromptWindow::PromptWindow(std::chrono::milliseconds length)
    : timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)), length_(length)
{
    if (!timer_.valid()) throw std::system_error(errno, std::generic_category(), "timerfd_create");
}

void PromptWindow::Open()
{
    itimerspec once{};
    once.it_value.tv_sec = static_cast<time_t>(length_.count() / kMillisecondsPerSecond);
    once.it_value.tv_nsec = (length_.count() % kMillisecondsPerSecond) * kNanosecondsPerMillisecond;
    if (::timerfd_settime(timer_.get(), 0, &once, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "timerfd_settime");
    open_ = true;
}

void PromptWindow::Closed()
{
    std::uint64_t expirations = 0;
    ssize_t ignored = ::read(timer_.get(), &expirations, sizeof expirations);
    (void)ignored;
    open_ = false;
}

}  // namespace sim::usb_gadget
