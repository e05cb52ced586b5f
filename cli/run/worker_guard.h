// A worker never outlives its parent. Once the parent is gone (its input's
// end and, on Linux, SIGTERM ask it to stop), the worker has the parent's
// own grace to stop between two steps and record its device as any stopped
// update does; one still held in a device call after that (a device that
// answers nothing) writes the record it would have written, and ends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/outputs/history.h"
#include "host/parent_watch.h"

namespace cli {

class WorkerGuard {
public:
    WorkerGuard(std::uint32_t parent, HistoryChoice history, std::FILE* err);
    // The worker ended of itself: the guard ends too.
    ~WorkerGuard();
    WorkerGuard(const WorkerGuard&) = delete;
    WorkerGuard& operator=(const WorkerGuard&) = delete;

    // What the update is, as far as it is known: the record written for it,
    // as interrupted, should it not end by itself. Nothing is written before.
    void Expect(const UpdateRecord& record, std::chrono::steady_clock::time_point started);
    // Right before the worker writes its own record, after which the guard
    // writes none. Never returns while the guard writes one: the process is
    // ending.
    void Recording();

private:
    void Watch();
    bool WaitForEnd(std::chrono::milliseconds longest);

    host::ParentWatch parent_;
    HistoryChoice history_;
    std::FILE* err_;
    std::mutex lock_;
    std::condition_variable ended_;
    bool ending_ = false;  // the worker ends of itself
    std::mutex recordLock_;  // held by whichever writes the record
    bool recorded_ = false;
    std::optional<UpdateRecord> expected_;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace cli
