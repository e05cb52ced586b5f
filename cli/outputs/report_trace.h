// Records every feature report exchanged with a device, in order, one line
// each: "set " or "get " and the 42 report bytes as lower-case hex. A report
// that could not be moved is recorded too, marked as refused, so a trace
// shows the failing step. It observes the packet channel, so a trace of a
// real device reads like one of the simulated device.
//
// The file is proved before the first report, but created (or emptied) only
// at the first report that reached a device, so a command that never reaches
// one leaves an existing file as it was, and each
// line is written through at once, so a trace cut short by an interrupt or a
// crash holds every exchange up to its last.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "cli/outputs/problem.h"
#include "platform/files/readable_file.h"
#include "protocol/channel_observer.h"

namespace cli {

// The line a report is traced as, without its line end.
std::string TraceLine(const ChannelReport& event);

// Whether `line` (without its line end) is one TraceLine could have made.
bool IsTraceLine(const std::string& line);

// How much of a file's start tells whether it is a trace: its longest first
// line, and a little more.
inline constexpr std::size_t TRACE_START_BYTES = 128;

// Whether a file that begins with `start` (its first TRACE_START_BYTES, or
// all of a shorter one) is an earlier trace: empty, or its first line one
// TraceLine could have made, ended by LF or, as written on Windows, CR LF.
bool BeginsAsTrace(const std::string& start);

class ReportTrace final : public ChannelObserver {
public:
    explicit ReportTrace(std::string fileName) : fileName_(std::move(fileName)) {}

    // Proves the file before any report: an existing one is opened and held
    // (and emptied only at the first report that reaches a device), a
    // missing one's folder must take it. False when it cannot be written,
    // with Failure() set.
    bool Prepare();

    void OnReport(const ChannelReport& event) override;

    // Status 0 while every line due reached the file, else the exit status
    // for the failure and its words.
    const Problem& Failure() const { return failure_; }
    int FailureStatus() const { return failure_.status; }

private:
    // Words the failure with `reason`, or else the system's reason for it.
    void Fail(int status, std::string message, std::string reason = {});

    std::string fileName_;
    platform::UniqueFile file_;
    bool emptied_ = false;  // the file held is ours to write from its start
    Problem failure_;
};

}  // namespace cli
