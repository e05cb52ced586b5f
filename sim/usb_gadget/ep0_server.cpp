#include "sim/usb_gadget/ep0_server.h"

#include <linux/usb/functionfs.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "sim/usb_gadget/prompt_window.h"

namespace sim::usb_gadget {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kVanishGrace{100};
constexpr std::size_t kEventsPerRead = 4;
constexpr int kWaitForever = -1;
constexpr int kNoWait = 0;
// Longer than the protocol's longest wait between two reports (10 ms) and
// the host's own work between them.
constexpr std::chrono::milliseconds kPromptWindow{25};

const char* EventName(std::uint8_t type)
{
    switch (type) {
    case FUNCTIONFS_BIND: return "bind";
    case FUNCTIONFS_UNBIND: return "unbind";
    case FUNCTIONFS_ENABLE: return "enable";
    case FUNCTIONFS_DISABLE: return "disable";
    case FUNCTIONFS_SUSPEND: return "suspend";
    case FUNCTIONFS_RESUME: return "resume";
    default: return "other";
    }
}

// The event's setup packet still has its wire layout, so its bytes are copied out and decoded by
// SetupFromBytes, whatever the processor's byte order.
SetupPacket FromEvent(const usb_functionfs_event& event)
{
    static_assert(sizeof event.u.setup == SETUP_PACKET_BYTES, "a setup packet is 8 bytes");
    std::uint8_t raw[SETUP_PACKET_BYTES];
    std::memcpy(raw, &event.u.setup, sizeof raw);
    return SetupFromBytes(raw);
}

// FunctionFS stalls a request when endpoint 0 is used against its direction.
void Stall(int ep0, const SetupPacket& setup)
{
    std::uint8_t unused = 0;
    ssize_t ignored = setup.DeviceToHost() ? ::read(ep0, &unused, 0) : ::write(ep0, &unused, 0);
    (void)ignored;
}

// True when the request was answered; false when it was stalled or the host gave up on it.
bool Serve(int ep0, const SetupPacket& setup, ControlResponder& responder, bool stallAll)
{
    if (stallAll) {
        Stall(ep0, setup);
        return false;
    }
    if (setup.DeviceToHost()) {
        const std::optional<Bytes> answer = responder.AnswerIn(setup);
        if (!answer) {
            Stall(ep0, setup);
            return false;
        }
        // A short or failed write counts as unanswered, so it is logged as a stall although Stall
        // was not called.
        return ::write(ep0, answer->data(), answer->size()) == static_cast<ssize_t>(answer->size());
    }
    if (!responder.AcceptsOut(setup)) {
        Stall(ep0, setup);
        return false;
    }
    // For a request without data, such as SET_IDLE, this is a read of zero bytes, which
    // acknowledges it.
    Bytes data(setup.length);
    const ssize_t got = ::read(ep0, data.data(), data.size());
    if (got != static_cast<ssize_t>(data.size())) return false;
    responder.TakeOut(setup, data);
    return true;
}

// While vanishing, the deadline decides and the prompt window has no say. The cast rounds down, so
// 99.6 ms left gives 99: poll may wake early and go round again, but does not sleep past the
// deadline on account of rounding.
int PollTimeout(bool vanishing, Clock::time_point deadline, bool prompt)
{
    if (!vanishing) return prompt ? kNoWait : kWaitForever;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ServeEnd ServeControlRequests(int ep0, int signalFd, ControlResponder& responder, const sim::NeldDevice& device,
                              std::FILE* log, bool prompt)
{
    bool vanishing = false;
    Clock::time_point deadline{};
    PromptWindow window(kPromptWindow);
    for (;;) {
        pollfd watched[] = {{ep0, POLLIN, 0}, {signalFd, POLLIN, 0}, {window.fd(), POLLIN, 0}};
        const int ready = ::poll(watched, 3, PollTimeout(vanishing, deadline, window.IsOpen()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw std::system_error(errno, std::generic_category(), "poll");
        if (watched[1].revents != 0) return ServeEnd::Signalled;
        if (watched[2].revents != 0) window.Closed();
        if (vanishing && Clock::now() >= deadline) return ServeEnd::Vanished;
        if (watched[0].revents == 0) {
            // Watching without sleeping, yet leaving the processor to whoever else wants it.
            if (window.IsOpen()) ::sched_yield();
            continue;
        }

        usb_functionfs_event events[kEventsPerRead];
        const ssize_t got = ::read(ep0, events, sizeof events);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A request the host moved on from before it was served: FunctionFS
        // says so once, and the host's next request is the next event.
        if (got < 0 && errno == EIDRM) {
            if (log != nullptr) std::fprintf(log, "event cancelled\n");
            continue;
        }
        if (got < 0) throw std::system_error(errno, std::generic_category(), "reading endpoint 0");
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) / sizeof(usb_functionfs_event); ++i) {
            if (events[i].type != FUNCTIONFS_SETUP) {
                if (log != nullptr) std::fprintf(log, "event %s\n", EventName(events[i].type));
                continue;
            }
            const SetupPacket setup = FromEvent(events[i]);
            const bool answered = Serve(ep0, setup, responder, vanishing);
            if (log != nullptr)
                std::fprintf(log, "setup %02x %02x %04x %04x %u %s\n", setup.requestType, setup.request, setup.value,
                             setup.index, static_cast<unsigned>(setup.length), answered ? "ok" : "stall");
            if (!vanishing && !device.Present()) {
                vanishing = true;
                deadline = Clock::now() + kVanishGrace;
            }
        }
        if (prompt && !vanishing) window.Open();
    }
}

}  // namespace sim::usb_gadget
