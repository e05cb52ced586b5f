// Records every feature report exchanged with a device, in order, one line
// each: "set " or "get " and the 42 report bytes as lower-case hex. A report
// that could not be moved is recorded too, marked as refused, so a trace
// shows the failing step. It observes the packet channel, so a trace of a
// real device reads like one of the simulated device.
#pragma once

#include <cstdio>

#include "protocol/channel_observer.h"

namespace cli {

class ReportTrace final : public ChannelObserver {
public:
    explicit ReportTrace(std::FILE* out) : out_(out) {}

    void OnReport(const ChannelReport& event) override;

private:
    std::FILE* out_;
};

}  // namespace cli
