// What a worker of `update --all` has told of its device so far.
#pragma once

#include <string>

#include "cli/json_output.h"
#include "cli/neld_devices.h"

namespace cli {

struct WorkerReport {
    NeldDevice device;
    int percent = -1;
    bool finished = false;   // its output has ended
    bool hasResult = false;  // it sent a result or an error document
    bool recorded = false;   // it sent its update's result, which it has put in the history itself
    int exit = 0;            // the status it reported, or its process's
    int code = 0;            // the update's code, where it sent one
    std::string result;      // the update's result in words, or why there is none
    double seconds = 0;

    // Takes one line of the worker's output; false for a line that is not one of its documents.
    bool Take(const std::string& line);
    // Once the worker has ended with `status`.
    void Ended(int status);
    bool Succeeded() const { return hasResult && exit == 0; }
};

}  // namespace cli
