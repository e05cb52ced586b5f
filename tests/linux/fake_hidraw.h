// A fake of the two hidraw requests the backend makes of a node. Nodes are
// plain files; a device answers the requests made on its node file, so a
// descriptor left over from an unplugged or replaced node reaches nothing.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/device/neld_device.h"

namespace fake_hidraw {

using Bytes = std::vector<unsigned char>;

struct Device {
    std::string node;  // "hidraw0"
    // The node file it answers through; none while it is unplugged.
    dev_t fileSystem = 0;
    ino_t inode = 0;
    // What every feature request reports as moved; unset: the whole request.
    std::optional<int> featureBytesMoved;
    // Every feature request fails with this errno when set.
    std::optional<int> failWith;
    // Serves and takes the reports when set; otherwise `served` is read back.
    std::shared_ptr<sim::NeldDevice> neld;
    Bytes served;

    // What the device was asked, and through which descriptor.
    std::vector<Bytes> sent;         // every report a set request carried
    std::vector<Bytes> getRequests;  // the buffer of every get request, as handed in
    std::vector<int> descriptors;    // the descriptor of every request, in order
};

struct State {
    std::deque<Device> devices;  // stays put as it grows
};

State& World();

}  // namespace fake_hidraw
