// neld_extra_hid_devices N: creates N HID devices through uhid that are not
// NELD devices, prints "ready" and keeps them until a signal, so the rig can
// time an update with a crowded HID bus.
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/linux/unique_fd.h"

namespace {

using platform::linuxhost::UniqueFd;

constexpr unsigned kMaxDevices = 64;
constexpr std::uint16_t kBusUsb = 0x03;
// pid.codes' test vendor, far from the NELD pair.
constexpr std::uint32_t kVendor = 0x1209;
constexpr std::uint32_t kFirstProduct = 0x0001;

// A three-button mouse with relative X and Y, one 3-byte input report.
constexpr std::uint8_t kMouseDescriptor[] = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03,
    0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x01,
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06,
    0xC0, 0xC0,
};

UniqueFd CreateDevice(unsigned index)
{
    UniqueFd fd(::open("/dev/uhid", O_RDWR | O_CLOEXEC));
    if (!fd.valid()) return fd;
    uhid_event event;
    std::memset(&event, 0, sizeof event);
    event.type = UHID_CREATE2;
    uhid_create2_req& create = event.u.create2;
    std::snprintf(reinterpret_cast<char*>(create.name), sizeof create.name, "rig extra mouse %u", index);
    std::snprintf(reinterpret_cast<char*>(create.phys), sizeof create.phys, "rig-extra/%u", index);
    create.rd_size = sizeof kMouseDescriptor;
    create.bus = kBusUsb;
    create.vendor = kVendor;
    create.product = kFirstProduct + index;
    std::memcpy(create.rd_data, kMouseDescriptor, sizeof kMouseDescriptor);
    if (::write(fd.get(), &event, sizeof event) != static_cast<ssize_t>(sizeof event)) return UniqueFd();
    return fd;
}

UniqueFd StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    return UniqueFd(::signalfd(-1, &set, SFD_CLOEXEC));
}

}  // namespace

int main(int argc, char** argv)
{
    const unsigned count = argc == 2 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 0;
    if (count == 0 || count > kMaxDevices) {
        std::fprintf(stderr, "usage: neld_extra_hid_devices N (1 to %u)\n", kMaxDevices);
        return 64;
    }
    const UniqueFd signals = StopSignals();
    std::vector<UniqueFd> devices;
    for (unsigned i = 0; i < count; ++i) {
        devices.push_back(CreateDevice(i));
        if (!devices.back().valid()) {
            std::perror("neld_extra_hid_devices: /dev/uhid");
            return 1;
        }
    }
    std::printf("ready %u\n", count);
    std::fflush(stdout);

    // The kernel's events (start, open, close) are read and dropped; the
    // devices are gone when their descriptors close.
    std::vector<pollfd> watched{{signals.get(), POLLIN, 0}};
    for (const UniqueFd& device : devices) watched.push_back({device.get(), POLLIN, 0});
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0) continue;
        if (watched[0].revents != 0) return 0;
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if (watched[i].revents == 0) continue;
            uhid_event event;
            if (::read(watched[i].fd, &event, sizeof event) < 0) watched[i].fd = -1;
        }
    }
}
