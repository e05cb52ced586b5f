// A request to stop the program (Ctrl-C, a termination request, a hang-up,
// the console window closing, the user logging off, the machine shutting
// down), noted while the scope lives instead of ending the process, so that
// work in progress can stop at a point where it is safe to. A second request
// while the first is not yet acted on ends the process as usual.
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

// A write to a reader that went away fails with an error instead of ending
// the process, for the whole life of the process and the programs it starts.
void IgnoreBrokenPipes();

// True once the standard input has ended or has something to read: how a
// worker hears that its parent wants it to stop, or is gone.
bool StandardInputEnded();

}  // namespace platform
