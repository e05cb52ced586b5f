#include "cli/run/worker_guard.h"

#include <cstdlib>

#include "cli/shared/exit_codes.h"
#include "cli/shared/stall_limit.h"
#include "update/update_sequencer.h"

namespace cli {
namespace {

// How often the guard asks whether the parent is still there.
constexpr auto kParentLook = std::chrono::milliseconds(100);

}  // namespace

WorkerGuard::WorkerGuard(std::uint32_t parent, HistoryChoice history, std::FILE* err)
    : parent_(parent), history_(std::move(history)), err_(err), thread_(&WorkerGuard::Watch, this)
{
}

WorkerGuard::~WorkerGuard()
{
    {
        const std::lock_guard<std::mutex> locked(lock_);
        ending_ = true;
    }
    ended_.notify_all();
    thread_.join();
}

void WorkerGuard::Expect(const UpdateRecord& record, std::chrono::steady_clock::time_point started)
{
    const std::lock_guard<std::mutex> locked(recordLock_);
    expected_ = record;
    started_ = started;
}

void WorkerGuard::Recording()
{
    const std::lock_guard<std::mutex> locked(recordLock_);
    recorded_ = true;
}

// True once the worker ends of itself, within `longest`.
bool WorkerGuard::WaitForEnd(std::chrono::milliseconds longest)
{
    std::unique_lock<std::mutex> locked(lock_);
    return ended_.wait_for(locked, longest, [this] { return ending_; });
}

void WorkerGuard::Watch()
{
    while (!parent_.Gone())
        if (WaitForEnd(kParentLook)) return;
    // Asked to stop by the parent's going: the time the parent would have given.
    if (WaitForEnd(STOP_GRACE)) return;
    const std::lock_guard<std::mutex> locked(recordLock_);
    if (recorded_) return;
    if (expected_) {
        UpdateRecord record = *expected_;
        record.code = ERR_STOPPED;
        record.result = "interrupted";
        record.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        AppendHistory(history_, record, err_);
    }
    // The device call that holds the worker may never return.
    std::_Exit(EXIT_INTERRUPTED);
}

}  // namespace cli
