// What an `update --all` or station parent tells each worker and nobody else
// can: the name its user gave the image (the worker sends a private copy),
// whether to read the device's identifier first, the station's attempt, and
// the parent's process ID, so that the worker ends with it. Never on the command line, where a
// user could type it, but as the first line of the worker's standard input,
// the pipe only the parent writes to, under a key made for the run that the
// parent also puts in its workers' environment. A process whose environment
// holds a key that its input does not repeat is refused, not made a worker.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace cli {

inline constexpr char WORKER_VARIABLE[] = "NELD_WORKER";

struct WorkerOrders {
    std::string imageName;
    bool identifyFirst = false;
    unsigned attempt = 0;  // the station's attempt at its plug; 0 for --all
    std::uint32_t parent = 0;  // read by the worker; the line always carries the writer's own
};

// A new key, of random hexadecimal digits.
std::string NewWorkerKey();

// The line the parent writes first to a worker's input, with its newline.
std::string WorkerOrdersLine(const std::string& key, const WorkerOrders& orders);

struct WorkerRole {
    bool worker = false;
    WorkerOrders orders;
    std::string problem;  // why a process that looks like a worker is refused
};

// This process's role: no worker when WORKER_VARIABLE is unset; a worker with
// its orders when its input's first line carries the key; else refused.
// `input` is the standard input, never read while it is a terminal.
WorkerRole ReadWorkerRole(std::FILE* input);

}  // namespace cli
