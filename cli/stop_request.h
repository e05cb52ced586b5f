// Ctrl-C (SIGINT) and a termination request (SIGTERM) asked of the station
// and parallel modes, which end between devices rather than at once.
#pragma once

namespace cli {

// Catches the requests for the life of a scope; the previous handling comes back after.
class StopRequestScope {
public:
    StopRequestScope();
    ~StopRequestScope();
    StopRequestScope(const StopRequestScope&) = delete;
    StopRequestScope& operator=(const StopRequestScope&) = delete;

private:
    void (*previousInterrupt_)(int);
    void (*previousTerminate_)(int);
};

bool StopRequested();
void RequestStop();   // as a signal would; for tests
void ClearStopRequest();

}  // namespace cli
