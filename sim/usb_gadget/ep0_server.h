// Endpoint 0 of a FunctionFS function: reads the host's control requests as
// FunctionFS events and carries out what the responder decides.
#pragma once

#include <cstdio>

#include "sim/usb_gadget/control_requests.h"

namespace sim::usb_gadget {

enum class ServeEnd {
    Signalled,  // asked to stop
    Vanished,   // the device model unplugged itself
};

// Serves until a signal arrives on `signalFd`, or until the model has left
// and a grace time has passed in which every request is stalled, so the
// host finishes the transfer that was answered before the device goes.
// `log`, when given, gets one line per request. With `prompt` it watches
// for the next request a while after each one instead of sleeping
// (prompt_window.h).
ServeEnd ServeControlRequests(int ep0, int signalFd, ControlResponder& responder, const sim::NeldDevice& device,
                              std::FILE* log, bool prompt);

}  // namespace sim::usb_gadget
