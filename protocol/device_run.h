// A run is one update, or one read-ID transaction on its own. Its first
// report pins the device the lookup found and reserves it against every
// other process of ours; every later report of the run goes to that device
// or fails, so a run never spreads over two devices and no other process of
// ours interleaves with it.
#pragma once

#include <string>

#include "platform/win_types.h"

class DeviceRun {
public:
    // Begins a run, unless one is under way already (an update's
    // transactions belong to the update's run).
    DeviceRun();
    // Ends the run it began: the reservation is released, the pin dropped.
    ~DeviceRun();
    DeviceRun(const DeviceRun&) = delete;
    DeviceRun& operator=(const DeviceRun&) = delete;

private:
    bool began_;
};

bool RunUnderWay();
// The device of the run under way; empty before its first report.
const std::string& PinnedPath();

enum class PinResult { Pinned, Busy, Unreserved, OtherDevice };

// For the device the lookup found: pins and reserves it on the run's first
// report, checks it is the pinned one afterwards. Outside a run it always
// succeeds. `holder` receives the reserving process for Busy. Unreserved: the
// system refused the reservation for another reason, left as the last error;
// the run must not touch the device.
PinResult PinTarget(const std::string& path, DWORD* holder);
