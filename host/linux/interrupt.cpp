#include "host/console.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace host {
namespace {

// A closed terminal (SIGHUP) and SIGQUIT stop an update as Ctrl-C does: the
// device must not be left with half an image and no record of it.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

volatile sig_atomic_t requested = 0;
struct sigaction previous[kSignalCount];

void OnSignal(int signal)
{
    if (requested != 0) {
        // Asked twice: the user wants out now.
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
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // A sleep or a read cut short by the signal resumes; the flag is looked at between steps.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &action, &previous[i]);
}

InterruptScope::~InterruptScope()
{
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
    requested = 0;
}

bool InterruptScope::Requested() { return requested != 0; }

void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

bool StandardInputEnded()
{
    struct pollfd input {};
    input.fd = STDIN_FILENO;
    input.events = POLLIN;
    return ::poll(&input, 1, 0) > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace host
