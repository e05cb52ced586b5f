/*
 * Queues events under one lock for a thread that passes them to the sink. Give appends and wakes
 * HandOn, which takes the front event and calls the sink unlocked; closing ends the loop only once
 * the queue is empty.
 */
#include "cli/station/event_writer.h"

namespace cli {

EventWriter::EventWriter(Sink sink) : sink_(std::move(sink)), thread_(&EventWriter::HandOn, this) {}

EventWriter::~EventWriter()
{
    {
        const std::lock_guard<std::mutex> locked(lock_);
        closing_ = true;
    }
    given_.notify_all();
    thread_.join();
}

void EventWriter::Give(StationEvent event)
{
    {
        const std::lock_guard<std::mutex> locked(lock_);
        waiting_.push_back(std::move(event));
    }
    given_.notify_all();
}

void EventWriter::Flush()
{
    std::unique_lock<std::mutex> locked(lock_);
    handedOn_.wait(locked, [this] { return waiting_.empty() && !busy_; });
}

void EventWriter::HandOn()
{
    std::unique_lock<std::mutex> locked(lock_);
    for (;;) {
        given_.wait(locked, [this] { return !waiting_.empty() || closing_; });
        if (waiting_.empty()) return;  // closing, and all handed on
        const StationEvent event = std::move(waiting_.front());
        waiting_.pop_front();
        // The event has left the queue but not yet reached the sink; without this flag Flush would
        // return too early.
        busy_ = true;
        locked.unlock();
        if (sink_) sink_(event);
        locked.lock();
        busy_ = false;
        handedOn_.notify_all();
    }
}

}  // namespace cli
