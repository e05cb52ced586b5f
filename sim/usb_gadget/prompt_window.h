// The time after a request in which the device keeps watching endpoint 0
// without going to sleep. A real device answers at once; an emulated one
// that sleeps between requests leaves its processor idle, and waking an
// idle processor of an emulated machine costs about half a millisecond a
// request. During an update the next request comes within the protocol's
// longest wait, so the device never sleeps; once the host goes quiet it
// sleeps again and costs nothing. Only for a device alone in the emulated
// machine: eight of them watching at once crowd out the programs they serve.
#pragma once

#include <chrono>

#include "platform/linux/unique_fd.h"

namespace sim::usb_gadget {

class PromptWindow {
public:
    explicit PromptWindow(std::chrono::milliseconds length);

    // Opens the window anew from now.
    void Open();
    // The descriptor that becomes readable when the window closes; poll it
    // with the endpoint. Reading it is Closed().
    int fd() const { return timer_.get(); }
    // Called once fd() is readable: the window is over.
    void Closed();
    bool IsOpen() const { return open_; }

private:
    platform::linuxhost::UniqueFd timer_;
    const std::chrono::milliseconds length_;
    bool open_ = false;
};

}  // namespace sim::usb_gadget
