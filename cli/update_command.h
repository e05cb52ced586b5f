// One update of one device, as `neld update` runs it: the result as text or
// as JSON Lines, a busy device told apart, and a line in the history.
#pragma once

#include <string>

#include "cli/commands.h"
#include "cli/history.h"
#include "cli/neld_devices.h"

namespace cli {

struct UpdateJob {
    std::string imageArgument;  // the file as the user typed it
    NeldDevice device;          // what is known of the device beforehand (path, port, identifier)
    bool json = false;
    HistoryChoice history;
};

// The update's exit status: its error code, EXIT_NO_INPUT, EXIT_BUSY, or
// EXIT_CANNOT_CREATE when a successful update could not be recorded.
// `record` receives what the history line holds.
int UpdateOnce(const UpdateJob& job, const Console& console, UpdateRecord* record = nullptr);

// For modes that update many devices with one image: EXIT_OK when the image
// opens and is well-formed, else its status, said once.
int CheckImageBeforeDevices(const std::string& imageArgument, bool json, const Console& console);

}  // namespace cli
