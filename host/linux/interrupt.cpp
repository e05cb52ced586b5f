#include "host/console.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "host/linux/stop_signals.h"
#include "host/stop_repeats.h"

namespace host {
namespace {

// A closed terminal (SIGHUP) and SIGQUIT stop an update as Ctrl-C does: the
// device must not be left with half an image and no record of it.
constexpr int kSignalCount = sizeof(kStopSignals) / sizeof(kStopSignals[0]);

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kNsPerMs = 1000 * 1000;

volatile sig_atomic_t requested = 0;
// Touched only by the handler, which no other of these signals interrupts.
StopRepeats repeats;
struct sigaction previous[kSignalCount];
bool installed = false;  // our handler is in place, and `previous` holds what was before it

std::int64_t NowMs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);  // safe in a signal handler
    return static_cast<std::int64_t>(now.tv_sec) * kMsPerSecond + now.tv_nsec / kNsPerMs;
}

// Ctrl-C and Ctrl-\ come from a person at the terminal.
StopSource SourceOf(int signal) { return signal == SIGINT || signal == SIGQUIT ? StopSource::Keys : StopSource::System; }

void OnSignal(int signal)
{
    const StopMeaning meaning = repeats.Take(SourceOf(signal), NowMs());
    if (meaning == StopMeaning::OutNow) {
        // Asked again later: the user wants out now.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    requested = 1;
}

}  // namespace

InterruptScope::InterruptScope()
{
    requested = 0;
    repeats.Forget();
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    // One request is taken whole before the next is looked at.
    sigemptyset(&action.sa_mask);
    AddStopSignals(action.sa_mask);
    // A sleep or a read cut short by the signal resumes; the flag is looked at between steps.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kStopSignals[i], &action, installed ? nullptr : &previous[i]);
    installed = true;
    // A worker starts with them held (see child_process.cpp); one that came
    // meanwhile is taken now, by the handler.
    sigset_t held;
    sigemptyset(&held);
    AddStopSignals(held);
    ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

InterruptScope::~InterruptScope()
{
    // After a request the process is on its way out: a repeat arriving then
    // is still that request, not the default action's end.
    if (requested == 0) {
        for (int i = 0; i < kSignalCount; ++i) ::sigaction(kStopSignals[i], &previous[i], nullptr);
        installed = false;
    }
    requested = 0;
}

bool InterruptScope::Requested() { return requested != 0; }

void InterruptScope::TakeEveryStopAsOne() { repeats.TakeEveryStopAsOne(); }

// A write past a file-size limit (ulimit -f, LimitFSIZE=) fails with EFBIG
// instead of ending the process, so it is told as any other failed write.
void IgnoreBrokenPipes()
{
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

bool StandardInputEnded()
{
    struct pollfd input {};
    input.fd = STDIN_FILENO;
    input.events = POLLIN;
    return ::poll(&input, 1, 0) > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace host
