// A request to stop the program (Ctrl-C, a termination request, the console
// window closing), noted while the scope lives instead of ending the process,
// so that work in progress can stop at a point where it is safe to. A second
// request while the first is not yet acted on ends the process as usual.
#pragma once

namespace platform {

class InterruptScope {
public:
    InterruptScope();
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

    static bool Requested();
};

}  // namespace platform
