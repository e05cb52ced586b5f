// A fake of the hidapi calls the hidraw backend makes: devices are plain
// records a test shapes, and every call they receive is kept for asserting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/neld_device.h"

namespace fake_hidapi {

using Bytes = std::vector<unsigned char>;

struct Device {
    std::string path;  // as hid_enumerate reports it, e.g. "<dir>/hidraw0"
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::wstring manufacturer;
    std::wstring product;
    bool stringsFail = false;
    bool openFails = false;
    // What every feature call reports as moved; unset: the whole request.
    std::optional<int> featureBytesMoved;
    // Serves and takes the reports when set; otherwise `served` is read back.
    std::shared_ptr<device_model::NeldDevice> neld;
    Bytes served;

    // What the device was asked.
    std::vector<Bytes> sent;          // every report hid_send_feature_report was given
    std::vector<Bytes> getRequests;   // the buffer of every hid_get_feature_report, as handed in
    std::vector<std::size_t> stringMaxChars;
};

struct State {
    bool initFails = false;
    std::deque<Device> devices;  // in enumeration order; stays put as it grows
    std::vector<std::string> openedPaths;
    std::size_t openConnections = 0;
};

State& World();

}  // namespace fake_hidapi
