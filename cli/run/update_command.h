// One update of one device, as `neld update` runs it: progress as a bar,
// lines or JSON events, then its outcome (a busy device told apart), and a
// line in the history.
#pragma once

#include <string>

#include "cli/devices/neld_devices.h"
#include "cli/outputs/history.h"
#include "cli/outputs/run_outcome.h"
#include "cli/run/image_file.h"
#include "cli/shared/console_streams.h"

namespace cli {

class WorkerGuard;

struct UpdateJob {
    std::string imageArgument;  // the file as the user typed it
    std::string imageName;      // the name the record gives it; empty: imageArgument
    NeldDevice device;          // what is known of the device beforehand (path, port, identifier)
    std::string target;         // the device every report goes to; empty: the first NELD device
    bool json = false;
    HistoryChoice history;
    unsigned attempt = 0;  // a station worker's attempt at its plug
    WorkerGuard* guard = nullptr;  // a worker's: it records the update should the worker's parent be gone
};

// Its status is the update's error code, EXIT_NO_INPUT, EXIT_BUSY,
// EXIT_INTERRUPTED, or EXIT_CANNOT_CREATE when a successful update could not
// be recorded.
RunOutcome UpdateOnce(Channel& channel, const UpdateJob& job, const Console& console);

// For modes that update many devices with one image: a success (with the
// image's facts) when the image opens and is well-formed, else why not. A
// malformed image is recorded in the history as a single update records it.
// `loaded`, when given, receives the image for the modes that send those bytes.
RunOutcome CheckImageBeforeDevices(const UpdateJob& job, std::FILE* err, ImageFile* loaded = nullptr);

// What such a mode ends with when its image check failed: the check's outcome;
// in JSON its result event, where it has one, is shown here and the run ends
// with the summary of no device that the mode always ends with.
RunOutcome RefusedBeforeAnyDevice(const RunOutcome& imageCheck, bool json, const Console& console);

// Words for an update's result code.
const char* DescribeUpdateResult(unsigned code);

// The history line's content for an update's outcome.
UpdateRecord RecordOf(const RunOutcome& outcome);

}  // namespace cli
