// A sysfs tree of our own in a temporary directory, laid out as the kernel
// lays out hidraw nodes: class links into the device tree, HID devices with
// their uevent, and USB devices above them with their attributes.
#pragma once

#include <cstdint>
#include <string>

namespace fake_sysfs {

inline constexpr std::uint32_t BUS_USB = 0x03;
inline constexpr std::uint32_t BUS_BLUETOOTH = 0x05;
inline constexpr std::uint32_t BUS_VIRTUAL = 0x06;

struct HidDevice {
    std::uint32_t bus = BUS_USB;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string hidName;  // HID_NAME in the uevent
    // On USB only: the USB device's sysfs name and its string attributes;
    // an attribute left unset is a string the device does not have.
    std::string port = "1-1";
    const char* manufacturer = nullptr;
    const char* product = nullptr;
    bool onUsb = true;  // false: a uhid device, with no USB device above it
};

class Tree {
public:
    explicit Tree(std::string root);

    // Adds node `node` ("hidraw3") of `device`. Each call makes a new HID
    // device, as each plug does, so its class link is new too.
    void Add(const std::string& node, const HidDevice& device);
    // Takes node `node` away, as an unplug does.
    void Remove(const std::string& node);
    // The HID device directory of `node`.
    std::string HidDirectoryOf(const std::string& node) const;

    const std::string& root() const { return root_; }

private:
    void Bury(const std::string& classEntry);

    std::string root_;
    unsigned sequence_ = 0;
    unsigned buried_ = 0;
};

}  // namespace fake_sysfs
