#include "cli/stop_request.h"

#include <csignal>

namespace cli {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

}  // namespace

StopRequestScope::StopRequestScope()
    : previousInterrupt_(std::signal(SIGINT, OnStopSignal)), previousTerminate_(std::signal(SIGTERM, OnStopSignal))
{
}

StopRequestScope::~StopRequestScope()
{
    std::signal(SIGINT, previousInterrupt_);
    std::signal(SIGTERM, previousTerminate_);
}

bool StopRequested() { return stopRequested != 0; }
void RequestStop() { stopRequested = 1; }
void ClearStopRequest() { stopRequested = 0; }

}  // namespace cli
