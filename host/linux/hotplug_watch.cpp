// NETLINK_KOBJECT_UEVENT carries the kernel's "add@..." and "remove@..."
// messages; a hidraw node's tells that a HID device came or went.
#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>

#include <utility>

#include "host/hotplug_watch.h"
#include "platform/linux/unique_fd.h"

namespace host {
namespace {

constexpr unsigned kKernelEvents = 1;  // the multicast group the kernel sends on
constexpr std::size_t kMessageRoom = 8192;

class UeventWatch : public platform::DeviceWatch {
public:
    explicit UeventWatch(platform::linuxhost::UniqueFd socket) : socket_(std::move(socket)) {}

    bool WaitForChange(std::chrono::milliseconds longest) override
    {
        pollfd ready{socket_.get(), POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(longest.count())) <= 0) return false;
        // Every message queued is read, so the next wait starts afresh.
        char message[kMessageRoom];
        while (::recv(socket_.get(), message, sizeof message, MSG_DONTWAIT) > 0) {
        }
        return true;
    }

private:
    platform::linuxhost::UniqueFd socket_;
};

}  // namespace

std::unique_ptr<platform::DeviceWatch> OpenHotplugWatch()
{
    platform::linuxhost::UniqueFd uevents(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT));
    if (!uevents.valid()) return nullptr;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = kKernelEvents;
    if (::bind(uevents.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return nullptr;
    return std::make_unique<UeventWatch>(std::move(uevents));
}

}  // namespace host
