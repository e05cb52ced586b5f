// neld_usb_gadget: plugs an emulated NELD device into a USB device controller
// (dummy_hcd in the test rig) and serves it until a signal or its own unplug;
// then writes the image the device model reassembled.
#include <fcntl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/linux/unique_fd.h"
#include "sim/usb_gadget/configfs_gadget.h"
#include "sim/usb_gadget/ep0_server.h"
#include "sim/usb_gadget/gadget_options.h"

namespace {

using platform::linuxhost::UniqueFd;
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

constexpr int kExitFailure = 1;

// The signals are blocked because their default action would end the process on the spot, with
// gadget and mount left behind. Blocked, they stay pending and make the descriptor readable, which
// ends the serving loop.
UniqueFd StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) throw std::system_error(errno, std::generic_category(), "sigprocmask");
    UniqueFd fd(::signalfd(-1, &set, SFD_CLOEXEC));
    if (!fd.valid()) throw std::system_error(errno, std::generic_category(), "signalfd");
    return fd;
}

void WriteAll(int fd, const sim::usb_gadget::Bytes& bytes, const char* what)
{
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::system_error(errno, std::generic_category(), what);
}

// No path means no image is wanted. An empty image still creates the file, with nothing in it.
void WriteImage(const std::string& path, const std::vector<std::uint8_t>& image)
{
    if (path.empty()) return;
    const File file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (file == nullptr || std::fwrite(image.data(), 1, image.size(), file.get()) != image.size())
        throw std::system_error(errno, std::generic_category(), "writing " + path);
}

File OpenLog(const std::string& path)
{
    if (path.empty()) return File(nullptr, &std::fclose);
    File file(std::fopen(path.c_str(), "w"), &std::fclose);
    if (file == nullptr) throw std::system_error(errno, std::generic_category(), "opening " + path);
    // Line buffering hands each line to the system as it ends, so the log can be followed while
    // the device runs.
    std::setvbuf(file.get(), nullptr, _IOLBF, 0);
    return file;
}

int Run(const sim::usb_gadget::GadgetOptions& options)
{
    sim::NeldDevice device(options.identifier);
    device.faults = options.faults;
    sim::usb_gadget::ControlResponder responder(device);
    const File log = OpenLog(options.logFile);
    const UniqueFd signals = StopSignals();

    sim::usb_gadget::ConfigfsGadget gadget(options.name, "NELD-" + options.name);
    const sim::usb_gadget::FunctionFsMount mount(options.name, options.mountDirectory);
    {
        const UniqueFd ep0(::open(mount.Endpoint0().c_str(), O_RDWR | O_CLOEXEC));
        if (!ep0.valid()) throw std::system_error(errno, std::generic_category(), "opening " + mount.Endpoint0().string());
        WriteAll(ep0.get(), sim::usb_gadget::FunctionFsDescriptors(), "writing the descriptors");
        WriteAll(ep0.get(), sim::usb_gadget::FunctionFsStrings(), "writing the strings");
        gadget.Bind(options.controller);
        const sim::usb_gadget::ServeEnd end =
            sim::usb_gadget::ServeControlRequests(ep0.get(), signals.get(), responder, device, log.get(), options.prompt);
        gadget.Unbind();
        if (log != nullptr)
            std::fprintf(log.get(), "end %s: %u writes, %u reads, %u starts\n",
                         end == sim::usb_gadget::ServeEnd::Vanished ? "vanished" : "signalled", device.Writes(),
                         device.Reads(), device.Starts());
    }
    WriteImage(options.imageOut, device.ReassembledImage());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    const std::optional<sim::usb_gadget::GadgetOptions> options = sim::usb_gadget::ParseGadgetOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    try {
        return Run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "neld_usb_gadget: %s\n", e.what());
        return kExitFailure;
    }
}
