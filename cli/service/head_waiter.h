// Connections whose request head has not all come, watched together by one
// thread, so that a client that connects and says nothing, or says it
// slowly, holds none of the threads that serve requests: a connection is
// handed on to be served only once its whole head is there, and one whose
// head does not come within the patience is closed. So many may wait, and
// no more: past that the longest waiting is closed, so that waiting ones
// cannot use up the process's descriptors.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/service/request_head.h"

namespace cli {

class HeadWaiter {
public:
    // Called on the waiter's thread with a socket whose head is whole (Fits)
    // or too large to serve; it owns the socket from then on.
    using Handoff = std::function<void(int socket, HeadCheck check)>;

    HeadWaiter(std::chrono::milliseconds patience, Handoff handoff);
    ~HeadWaiter();
    HeadWaiter(const HeadWaiter&) = delete;
    HeadWaiter& operator=(const HeadWaiter&) = delete;

    void Start();
    // Takes the socket, of whose head `seen` bytes were looked at (and found
    // incomplete); once stopped, closes it at once.
    void Wait(int socket, std::size_t seen);
    // Closes every socket still waiting; no handoff follows.
    void Stop();

private:
    struct Waiting {
        int socket;
        std::chrono::steady_clock::time_point deadline;
        std::size_t seen;  // bytes of the head looked at so far
    };

    void Run();
    void Wake();
    bool TakeIncoming(std::vector<Waiting>& watched);
    // False once `waiting` is done with: handed on or closed.
    bool Look(Waiting& waiting);

    std::chrono::milliseconds patience_;
    Handoff handoff_;
    int wake_;  // an eventfd: new sockets, or the stop
    std::mutex mutex_;
    std::vector<Waiting> incoming_;
    bool started_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace cli
