// A simulated NELD device: the firmware's side of the feature-report protocol,
// written from the device's point of view so that tests check the host against
// an independent model. It also keeps what an update sent it, so a test can
// compare the image the device received with the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

using Identifier = std::array<std::uint8_t, 12>;
using ReplyPacket = std::array<std::uint8_t, 41>;

// A reply chosen from outside the firmware model, for probing the host with
// whatever a broken or hostile device might answer.
struct ScriptedReply {
    enum class Kind : std::uint8_t {
        AsGiven,     // the packet exactly as given
        EchoLatest,  // the packet with the latest command's number in bytes 1-2
        Fail,        // the read fails
    };
    Kind kind = Kind::AsGiven;
    ReplyPacket packet{};
};

// Faults are plain settings; 0 means "never" for the counted ones.
struct DeviceFaults {
    unsigned echoOnRead = 1;         // a command's echo is served from this read after it on
    bool neverEcho = false;          // keeps serving the reply of the command before
    bool echoWrongNumber = false;    // echoes a number that is not the command's
    unsigned failRead = 0;           // the n-th read (counted from the device's start) fails
    unsigned failWrite = 0;          // the n-th write is refused
    unsigned vanishAfterReports = 0; // unplugged once this many reports were exchanged
    // Served in turn instead of the firmware's replies, the last one for ever.
    std::vector<ScriptedReply> scriptedReplies;
};

struct ReceivedRecord {
    std::uint8_t flags = 0;  // known only for the last record of a group
    std::uint8_t param1 = 0;
    std::uint8_t param2 = 0;
    std::array<std::uint8_t, 32> data{};
};

class NeldDevice {
public:
    static constexpr std::size_t kReportSize = 42;
    using Report = std::array<std::uint8_t, kReportSize>;

    explicit NeldDevice(const Identifier& identifier = {});

    DeviceFaults faults;

    bool Present() const { return present_; }
    void Unplug() { present_ = false; }
    void Plug() { present_ = true; }

    // Feature reports as the HID layer hands them over; false is a failed request.
    bool SetFeature(const std::uint8_t* report, std::size_t length);
    bool GetFeature(std::uint8_t* report, std::size_t length);

    const std::vector<Report>& SetReports() const { return setReports_; }
    unsigned Reads() const { return reads_; }
    unsigned Writes() const { return writes_; }

    // What the latest update delivered, laid out as an image file: the 10 header
    // bytes that are sent (the other 22 zero), then one record for each block,
    // with the flags of each group's last record and 0 for the others.
    std::vector<std::uint8_t> ReassembledImage() const;
    const std::vector<std::size_t>& GroupSizes() const { return groupSizes_; }
    unsigned Starts() const { return starts_; }

private:
    void Handle(const Report& report);
    void CountReport();
    bool ServeScripted(std::uint8_t* report);

    Identifier identifier_;
    bool present_ = true;
    ReplyPacket served_{};
    ReplyPacket pending_{};
    unsigned readsUntilEcho_ = 0;
    bool havePending_ = false;
    std::uint16_t latestSequence_ = 0;
    std::size_t scriptedServed_ = 0;

    std::vector<Report> setReports_;
    unsigned reads_ = 0;
    unsigned writes_ = 0;
    unsigned reports_ = 0;

    unsigned starts_ = 0;
    std::array<std::uint8_t, 10> header_{};
    std::vector<ReceivedRecord> records_;
    std::vector<std::size_t> groupSizes_;
    std::size_t openGroup_ = 0;
};

}  // namespace sim
