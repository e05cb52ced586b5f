#include "fake_hidraw.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/hidraw_ioctls.h"

namespace fake_hidraw {

State& World()
{
    static State state;
    return state;
}

namespace {

// The device whose node file `fd` is open on; null, as for a node the kernel
// has taken away, when there is none.
Device* DeviceOn(int fd)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0) return nullptr;
    for (Device& device : World().devices)
        if (device.inode != 0 && device.inode == file.st_ino && device.fileSystem == file.st_dev) return &device;
    return nullptr;
}

// The device that takes a request on `fd`, which it records; null with
// ENODEV when no device answers there.
Device* Answering(int fd)
{
    Device* device = DeviceOn(fd);
    if (device == nullptr) {
        errno = ENODEV;
        return nullptr;
    }
    device->descriptors.push_back(fd);
    return device;
}

int Moved(const Device& device, bool ok, std::size_t length)
{
    if (device.failWith) {
        errno = *device.failWith;
        return -1;
    }
    if (device.featureBytesMoved) return *device.featureBytesMoved;
    if (ok) return static_cast<int>(length);
    errno = EPIPE;
    return -1;
}

}  // namespace
}  // namespace fake_hidraw

namespace platform::linuxhost {

int HidrawGetFeature(int fd, unsigned char* report, std::size_t length)
{
    fake_hidraw::Device* device = fake_hidraw::Answering(fd);
    if (device == nullptr) return -1;
    device->getRequests.emplace_back(report, report + length);
    if (device->neld != nullptr) return fake_hidraw::Moved(*device, device->neld->GetFeature(report, length), length);
    std::copy_n(device->served.begin(), std::min(length, device->served.size()), report);
    return fake_hidraw::Moved(*device, true, length);
}

int HidrawSetFeature(int fd, const unsigned char* report, std::size_t length)
{
    fake_hidraw::Device* device = fake_hidraw::Answering(fd);
    if (device == nullptr) return -1;
    device->sent.emplace_back(report, report + length);
    const bool ok = device->neld == nullptr || device->neld->SetFeature(report, length);
    return fake_hidraw::Moved(*device, ok, length);
}

}  // namespace platform::linuxhost
