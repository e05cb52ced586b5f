/*
 * Turns a wait in seconds into an end on the platform's tick clock, and refuses device opens once
 * that end has passed. The backend installs itself over the current platform when made and puts
 * the previous one back when destroyed, so nested scopes must end in reverse order.
 */
#include "cli/devices/wait_deadline.h"

#include <algorithm>
#include <utility>

namespace cli {
namespace {

constexpr double kMsPerSecond = 1000.0;
// Longer than any wait is meant to be: "for ever", and no overflow.
constexpr double kLongestWaitMs = 1e15;

}  // namespace

WaitDeadline::WaitDeadline(std::optional<double> seconds)
{
    // Written as a negated less-than so that NaN, which fails every comparison, also means no end,
    // as does a wait of 1e12 seconds or more.
    if (!seconds || !(*seconds * kMsPerSecond < kLongestWaitMs)) return;
    endMs_ = platform::GetTickCount64() + static_cast<std::uint64_t>(*seconds * kMsPerSecond);
}

bool WaitDeadline::Passed() const { return endMs_ && platform::GetTickCount64() >= *endMs_; }

unsigned WaitDeadline::Capped(unsigned ms) const
{
    if (!endMs_) return ms;
    const std::uint64_t now = platform::GetTickCount64();
    // The subtraction is reached only before the end, so it cannot wrap; with 100 ms left, 250
    // becomes 100.
    return now >= *endMs_ ? 0 : static_cast<unsigned>(std::min<std::uint64_t>(ms, *endMs_ - now));
}

DeadlineBackend::DeadlineBackend(const WaitDeadline& deadline)
    : ForwardingBackend(platform::Current()), deadline_(deadline), previous_(platform::Install(this))
{
}

DeadlineBackend::~DeadlineBackend() { platform::Install(previous_); }

HANDLE DeadlineBackend::CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                                    DWORD flags, HANDLE templateFile)
{
    if (lookMayBeCut_ && deadline_.Passed()) {
        cutShort_ = true;
        SetLastError(ERROR_TIMEOUT);
        return INVALID_HANDLE_VALUE;
    }
    return ForwardingBackend::CreateFileA(fileName, access, shareMode, security, creation, flags, templateFile);
}

void DeadlineBackend::LookBegins() { lookMayBeCut_ = !deadline_.Passed(); }

bool DeadlineBackend::TakeCutShort() { return std::exchange(cutShort_, false); }

}  // namespace cli
