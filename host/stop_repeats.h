// What a stop request means when one came before it. A hang-up often comes
// twice (the terminal's, then the shell's passing it on), and a signal to a
// process group reaches every process of it: a repeat of a request so soon
// after the last is that same request. Only a person pressing the stop keys
// again later means "out now", and never to a worker, whose stop its parent
// decides. Plain data and no calls, so a signal handler can use it.
#pragma once

#include <cstdint>

namespace host {

// Closer than a person presses a key twice, far longer than a system takes
// to deliver one request twice.
inline constexpr std::int64_t STOP_REPEAT_WINDOW_MS = 500;

// The exit status of a process a stop request ended, as a shell shows SIGINT's.
inline constexpr int STOP_EXIT_STATUS = 130;

enum class StopSource {
    Keys,    // a person at the terminal: Ctrl-C, Ctrl-\, Ctrl-Break
    System,  // a hang-up, a termination request, the console closing
};

enum class StopMeaning { First, Same, OutNow };

class StopRepeats {
public:
    // Every request means the first one: for a process whose stop another decides.
    void TakeEveryStopAsOne() { everyStopAsOne_ = true; }
    void Forget()
    {
        seen_ = false;
        latestMs_ = 0;
    }

    StopMeaning Take(StopSource source, std::int64_t nowMs)
    {
        const bool seen = seen_;
        const std::int64_t sinceLatest = nowMs - latestMs_;
        seen_ = true;
        latestMs_ = nowMs;
        if (!seen) return StopMeaning::First;
        if (everyStopAsOne_ || source != StopSource::Keys || sinceLatest < STOP_REPEAT_WINDOW_MS)
            return StopMeaning::Same;
        return StopMeaning::OutNow;
    }

private:
    bool everyStopAsOne_ = false;
    bool seen_ = false;
    std::int64_t latestMs_ = 0;
};

}  // namespace host
