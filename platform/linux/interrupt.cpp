#include "platform/interrupt.h"

#include <signal.h>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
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

}  // namespace platform
