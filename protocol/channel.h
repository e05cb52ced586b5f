// The packet channel of one caller (the window, a `neld` command, a test):
// the library it reaches devices through, the one path its lookup is held
// to, the run under way with its pinned device and reservation, who is told
// of each report, and what its commands leave for the next: the request and
// reply packets and the sequence counter. Every send and every read looks the
// device up afresh. Nothing of it is shared between two channels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hid/HIDLibrary.h"
#include "platform/neld_identity.h"
#include "platform/win_types.h"
#include "protocol/channel_observer.h"
#include "protocol/packet.h"

inline constexpr const char* ExpectedIdentity = platform::NELD_IDENTITY;

inline constexpr unsigned REPLY_POLL_INTERVAL_MS = 10;
inline constexpr std::uint16_t REPLY_MAX_READS = 2000;

using NeldHidLibrary = HIDLibrary<DataUSB_t>;

// What the lookup does with a listed interface that has the expected identity.
enum class Candidate { Take, PassOver, Stop };

// Where a channel's commands keep their packets and counter.
struct ChannelPackets {
    DataUSB_t* out;
    DataUSB_t* in;
    std::uint16_t* sequenceCounter;
};

class Channel {
public:
    // Packets of its own, zero, and its counter at 1, as at a fresh start.
    Channel() = default;
    explicit Channel(NeldHidLibrary& library) : library_(&library) {}
    // Packets and counter kept elsewhere: the window's process-wide ones.
    explicit Channel(const ChannelPackets& packets) : packets_(packets) {}
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    void Bind(NeldHidLibrary* library) { library_ = library; }
    NeldHidLibrary* Library() const { return library_; }

    // Holds the lookup to one listed path (a production line running one
    // tool per device); empty means the first matching interface, as usual.
    void RestrictTo(const std::string& path) { restriction_ = path; }
    const std::string& Restriction() const { return restriction_; }

    // Observers are told in the order they were added.
    void AddObserver(ChannelObserver& observer);
    void RemoveObserver(ChannelObserver& observer);

    // A run is one update, or one read-ID transaction on its own. Its first
    // report pins the device the lookup found and reserves it against every
    // other process of ours (and every other channel); every later report of
    // the run goes to that device or fails. False when a run is under way
    // already: the caller's reports belong to it.
    bool BeginRun();
    // Ends the run: the reservation is released, the pin dropped.
    void EndRun();
    bool RunUnderWay() const { return run_.underWay; }
    // The device of the run under way; empty before its first report.
    const std::string& PinnedPath() const { return run_.pinned; }

    // The request packet every command of this channel fills, and the packet
    // its replies are read into: zero at first and never cleared, so a byte a
    // command does not write carries over from earlier ones.
    DataUSB_t& OutPacket() const { return *packets_.out; }
    DataUSB_t& InPacket() const { return *packets_.in; }
    // Adds 1 to the counter, 0 becoming 1: the first number is 2.
    std::uint16_t NextSequenceNumber();

    bool FindTargetDevice();
    std::uint8_t SendPacket(const DataUSB_t& packet);
    std::uint8_t ReadPacket(DataUSB_t& packet);
    // Stamps `seq` and `cmd` into `out`, sends it once and waits for the echo,
    // as one run unless one is under way. 1 when the device echoed `seq`.
    std::uint8_t Transaction(std::uint16_t cmd, std::uint16_t seq, DataUSB_t& out, DataUSB_t& in);
    std::uint8_t WaitReply(std::uint16_t seq, DataUSB_t& in);

private:
    struct Run {
        bool underWay = false;
        std::string pinned;
        HANDLE reservation = INVALID_HANDLE_VALUE;
    };

    // What a run's lookup passed over, or stopped at, to say why it took no device.
    struct PassedOver {
        std::string busyPath;  // the first device another process of ours holds
        DWORD holder = 0;
        bool otherDevice = false;  // a NELD device that is not the run's pinned one
        std::string refusedPath;   // the device whose reservation the system refused
        DWORD refusal = ERROR_SUCCESS;
    };

    // The first listed interface with the expected identity that `judge` takes.
    bool FindTarget(const std::function<Candidate(const std::string& path)>& judge);
    // For a device the lookup met: outside a run, taken; in a run, taken
    // only when it is the pinned one, or on the run's first report when it
    // can be reserved (and then pinned). A device another process of ours
    // holds is passed over, as one that cannot be opened is; a reservation
    // the system refuses for another reason stops the lookup, so the run
    // never touches a device unreserved.
    Candidate PinTarget(const std::string& path, PassedOver& passed);
    bool LocateTarget(ChannelReport& event);
    void DescribeLookup(ChannelReport& event) const;
    void Notify(ChannelReport& event, const DataUSB_t& packet, bool located, std::uint8_t moved) const;
    template <typename MoveReport>
    std::uint8_t Exchange(ReportDirection direction, const DataUSB_t& packet, MoveReport move);
    void NotifyNoEcho(std::uint16_t seq, unsigned reads) const;

    struct OwnPackets {
        DataUSB_t out{};
        DataUSB_t in{};
        std::uint16_t sequenceCounter = 1;
    };

    OwnPackets own_;
    ChannelPackets packets_{&own_.out, &own_.in, &own_.sequenceCounter};
    NeldHidLibrary* library_ = nullptr;
    std::string restriction_;
    std::int32_t lastWalked_ = 0;  // what the latest lookup walked, to explain a failed one
    Run run_;
    std::vector<ChannelObserver*> observers_;
};

// The process's one channel, which the window and the free forms of
// default_channel.h use.
Channel& DefaultChannel();

// Enumerations of `library` list only `path` (every path when it is empty)
// for the life of a scope, so no other device is opened for its identity;
// afterwards the limit it found is back (none, for a listing).
class ScopedListing {
public:
    ScopedListing(NeldHidLibrary& library, const std::string& path)
        : library_(library), previous_(library.IdentityReadsLimit())
    {
        library_.LimitIdentityReadsTo(path);
    }
    ~ScopedListing() { library_.LimitIdentityReadsTo(previous_); }
    ScopedListing(const ScopedListing&) = delete;
    ScopedListing& operator=(const ScopedListing&) = delete;

private:
    NeldHidLibrary& library_;
    std::string previous_;
};

// Narrows `channel`'s lookup to `path` for the life of a scope, then puts
// back the narrowing that was there before.
class ScopedTargetRestriction {
public:
    ScopedTargetRestriction(Channel& channel, const std::string& path);
    ~ScopedTargetRestriction();
    ScopedTargetRestriction(const ScopedTargetRestriction&) = delete;
    ScopedTargetRestriction& operator=(const ScopedTargetRestriction&) = delete;

private:
    Channel& channel_;
    std::string previous_;
};

// Registers an observer with a channel for the life of a scope.
class ScopedChannelObserver {
public:
    ScopedChannelObserver(ChannelObserver& observer, Channel& channel);
    ~ScopedChannelObserver();
    ScopedChannelObserver(const ScopedChannelObserver&) = delete;
    ScopedChannelObserver& operator=(const ScopedChannelObserver&) = delete;

private:
    ChannelObserver& observer_;
    Channel& channel_;
};

// Holds a channel's run for the life of a scope, unless one is under way
// already (an update's transactions belong to the update's run).
class DeviceRun {
public:
    explicit DeviceRun(Channel& channel) : channel_(channel), began_(channel.BeginRun()) {}
    ~DeviceRun()
    {
        if (began_) channel_.EndRun();
    }
    DeviceRun(const DeviceRun&) = delete;
    DeviceRun& operator=(const DeviceRun&) = delete;

private:
    Channel& channel_;
    bool began_;
};
