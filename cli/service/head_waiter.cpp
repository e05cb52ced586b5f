/*
 * Parks sockets in a poll loop on one thread until their request head is whole, unusable or late.
 * Wait puts a socket into incoming_ under the mutex and writes to an eventfd; the loop moves it
 * into a list of its own, which needs no lock, and polls it together with the eventfd. Look then
 * keeps, closes or hands on a socket that stirs. Stop sets stopping_ under the same mutex, so a
 * socket still waiting is closed by Wait, by the end of the loop or by Stop.
 */
#include "cli/service/head_waiter.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace cli {
namespace {

constexpr int kNoDeadline = -1;
constexpr std::size_t kWaitingMax = 512;

int PollTimeout(const std::vector<std::chrono::steady_clock::time_point>& deadlines)
{
    if (deadlines.empty()) return kNoDeadline;
    const auto first = *std::min_element(deadlines.begin(), deadlines.end());
    // Rounded up, so that 0.4 ms left waits 1 ms instead of polling with 0 over and over until the
    // deadline. A deadline already past gives 0, since a negative timeout would wait without end.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

HeadWaiter::HeadWaiter(std::chrono::milliseconds patience, Handoff handoff)
    : patience_(patience), handoff_(std::move(handoff)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

HeadWaiter::~HeadWaiter()
{
    Stop();
    if (wake_ >= 0) ::close(wake_);
}

void HeadWaiter::Start()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_ || stopping_) return;
    started_ = true;
    thread_ = std::thread([this] { Run(); });
}

void HeadWaiter::Wait(int socket, std::size_t seen)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stopping_ && wake_ >= 0) {
            incoming_.push_back({socket, std::chrono::steady_clock::now() + patience_, seen});
            Wake();
            return;
        }
    }
    ::close(socket);
}

void HeadWaiter::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        Wake();
    }
    if (thread_.joinable()) thread_.join();
    // The thread has ended and Wait adds nothing once stopping_ is set, so no lock is needed here.
    // Sockets are left in incoming_ when Start never ran.
    for (const Waiting& waiting : incoming_) ::close(waiting.socket);
    incoming_.clear();
}

void HeadWaiter::Wake()
{
    const std::uint64_t one = 1;
    if (wake_ >= 0 && ::write(wake_, &one, sizeof one) < 0) return;  // full: a wake is already pending
}

bool HeadWaiter::TakeIncoming(std::vector<Waiting>& watched)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Wakes are drained under the lock they are written under, so none is lost for a socket not
    // yet taken.
    std::uint64_t wakes = 0;
    while (::read(wake_, &wakes, sizeof wakes) > 0) {
    }
    watched.insert(watched.end(), incoming_.begin(), incoming_.end());
    incoming_.clear();
    return !stopping_;
}

void HeadWaiter::Run()
{
    std::vector<Waiting> watched;
    std::vector<pollfd> polled;
    std::vector<std::chrono::steady_clock::time_point> deadlines;
    while (TakeIncoming(watched)) {
        if (watched.size() > kWaitingMax) {
            // New sockets go to the end and the compaction below keeps their order, so the longest
            // waiting are in front: of 515, the first 3 are closed.
            const auto oldest = watched.begin() + static_cast<std::ptrdiff_t>(watched.size() - kWaitingMax);
            std::for_each(watched.begin(), oldest, [](const Waiting& waiting) { ::close(waiting.socket); });
            watched.erase(watched.begin(), oldest);
        }
        polled.assign(1, pollfd{wake_, POLLIN, 0});
        deadlines.clear();
        for (const Waiting& waiting : watched) {
            polled.push_back(pollfd{waiting.socket, POLLIN, 0});
            deadlines.push_back(waiting.deadline);
        }
        if (::poll(polled.data(), polled.size(), PollTimeout(deadlines)) < 0) continue;
        const auto now = std::chrono::steady_clock::now();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            Waiting& waiting = watched[i];
            // Slot 0 is the eventfd, so watched[i] is polled[i + 1].
            const bool stirred = polled[i + 1].revents != 0;
            if (stirred && !Look(waiting)) continue;
            if (!stirred && now >= waiting.deadline) {
                ::close(waiting.socket);  // too slow: answered with nothing
                continue;
            }
            watched[kept++] = waiting;
        }
        watched.resize(kept);
    }
    for (const Waiting& waiting : watched) ::close(waiting.socket);
}

bool HeadWaiter::Look(Waiting& waiting)
{
    const HeadCheck check = PeekHead(waiting.socket, waiting.seen);
    if (check == HeadCheck::Incomplete) {
        // The deadline is set once, in Wait: bytes that trickle in do not extend it.
        if (std::chrono::steady_clock::now() < waiting.deadline) return true;
        ::close(waiting.socket);
        return false;
    }
    if (check == HeadCheck::Gone) {
        ::close(waiting.socket);
        return false;
    }
    handoff_(waiting.socket, check);
    return false;
}

}  // namespace cli
