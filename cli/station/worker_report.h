// What a worker of `update --all` has told of its device so far: its
// progress, then its outcome as its own last document says it.
#pragma once

#include <string>

#include "cli/outputs/json_output.h"
#include "cli/devices/neld_devices.h"
#include "cli/outputs/run_outcome.h"
#include "host/processes.h"

namespace cli {

struct WorkerReport {
    NeldDevice device;
    int percent = -1;
    bool finished = false;   // its output has ended
    bool hasResult = false;  // it sent its final document
    bool recorded = false;   // it sent its update's result, which it has put in the history itself
    RunOutcome outcome;      // from that document, or why there is none
    std::string message;     // the latest line it said on its error stream
    ImageFacts image;        // what its parent sent it, for a worker that could not say
    std::string endedBecause;  // why its parent ended it; empty when it did not

    // Its parent ends it for `why`.
    void EndedByParent(const std::string& why) { endedBecause = why; }

    // Takes one line of the worker's output; false for a line that is not
    // one of its documents. A field of the wrong type counts as absent.
    bool Take(const std::string& line) noexcept;
    // Once the worker has ended as `end` tells, `seconds` after it started.
    void Ended(const host::ChildEnd& end, double seconds);
    // Its own record was found in the history though it ended before it told
    // its result: the record stands for the result.
    void FoundRecorded(int code, const std::string& result, double seconds);
    bool Succeeded() const { return (hasResult || recorded) && !outcome.Failed(); }
    int Exit() const { return outcome.status; }
    // Its update went through, but its record could not be written.
    bool UpdatedNotRecorded() const;
    // The update's result in words, or why it failed.
    std::string Result() const;

private:
    bool TakeDocument(const std::string& line);
};

}  // namespace cli
