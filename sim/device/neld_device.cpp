#include "sim/device/neld_device.h"

#include <algorithm>

#include "sim/device/firmware_commands.h"

namespace sim {
namespace {

using firmware::kBlock;
using firmware::kGroupEnd;
using firmware::kHeader;
using firmware::kReadId;
using firmware::kStart;

// Where the packet starts in a report: behind the report ID byte.
constexpr std::size_t kPacketOffset = 1;
constexpr std::size_t kHeaderBytes = 10;
constexpr std::size_t kImageHeaderSize = 32;

std::uint8_t DecodeGroupFlags(const NeldDevice::Report& r)
{
    const std::uint8_t b5 = r[kPacketOffset + 5], b6 = r[kPacketOffset + 6], b7 = r[kPacketOffset + 7], b8 = r[kPacketOffset + 8];
    std::uint8_t f = static_cast<std::uint8_t>((b5 & 0x07) << 5);
    if (b6 & 0x04) f |= 0x10;
    if (b7 & 0x80) f |= 0x08;
    if (b7 & 0x01) f |= 0x04;
    if (b8 & 0x40) f |= 0x02;
    if (b8 & 0x08) f |= 0x01;
    return f;
}

}  // namespace

NeldDevice::NeldDevice(const Identifier& identifier) : identifier_(identifier) {}

void NeldDevice::CountReport()
{
    ++reports_;
    if (faults.vanishAfterReports != 0 && reports_ >= faults.vanishAfterReports) present_ = false;
}

bool NeldDevice::SetFeature(const std::uint8_t* report, std::size_t length)
{
    if (!present_ || length != kReportSize || report[0] != 0) return false;
    ++writes_;
    if (faults.failWrite != 0 && writes_ == faults.failWrite) return false;
    Report copy{};
    std::copy(report, report + kReportSize, copy.begin());
    setReports_.push_back(copy);
    Handle(copy);
    CountReport();
    return true;
}

bool NeldDevice::GetFeature(std::uint8_t* report, std::size_t length)
{
    if (!present_ || length < kReportSize) return false;
    ++reads_;
    if (faults.failRead != 0 && reads_ == faults.failRead) return false;
    if (!faults.scriptedReplies.empty()) return ServeScripted(report);
    if (havePending_ && !faults.neverEcho) {
        if (readsUntilEcho_ > 0) {
            --readsUntilEcho_;
        } else {
            served_ = pending_;
            havePending_ = false;
        }
    }
    report[0] = 0;
    std::copy(served_.begin(), served_.end(), report + 1);
    CountReport();
    return true;
}

bool NeldDevice::ServeScripted(std::uint8_t* report)
{
    const std::vector<ScriptedReply>& script = faults.scriptedReplies;
    const ScriptedReply& reply = script[std::min(scriptedServed_, script.size() - 1)];
    ++scriptedServed_;
    if (reply.kind == ScriptedReply::Kind::Fail) return false;
    report[0] = 0;
    std::copy(reply.packet.begin(), reply.packet.end(), report + 1);
    if (reply.kind == ScriptedReply::Kind::EchoLatest) {
        report[kPacketOffset + 1] = static_cast<std::uint8_t>(latestSequence_ & 0xFF);
        report[kPacketOffset + 2] = static_cast<std::uint8_t>(latestSequence_ >> 8);
    }
    CountReport();
    return true;
}

void NeldDevice::Handle(const Report& r)
{
    const std::uint16_t seq = static_cast<std::uint16_t>(r[kPacketOffset + 1] | (r[kPacketOffset + 2] << 8));
    const std::uint16_t cmd = static_cast<std::uint16_t>(r[kPacketOffset + 3] | (r[kPacketOffset + 4] << 8));
    latestSequence_ = seq;

    switch (cmd) {
    case kStart:
        ++starts_;
        header_.fill(0);
        records_.clear();
        groupSizes_.clear();
        openGroup_ = 0;
        break;
    case kHeader:
        std::copy_n(r.begin() + kPacketOffset + 5, kHeaderBytes, header_.begin());
        break;
    case kBlock: {
        ReceivedRecord record;
        record.param1 = r[kPacketOffset + 5];
        record.param2 = r[kPacketOffset + 7];
        std::copy_n(r.begin() + kPacketOffset + 9, record.data.size(), record.data.begin());
        records_.push_back(record);
        ++openGroup_;
        break;
    }
    case kGroupEnd:
        if (!records_.empty()) records_.back().flags = DecodeGroupFlags(r);
        groupSizes_.push_back(openGroup_);
        openGroup_ = 0;
        break;
    default:
        break;
    }

    ReplyPacket reply = served_;
    const std::uint16_t echo = faults.echoWrongNumber ? static_cast<std::uint16_t>(seq ^ 0x8000) : seq;
    reply[1] = static_cast<std::uint8_t>(echo & 0xFF);
    reply[2] = static_cast<std::uint8_t>(echo >> 8);
    reply[3] = static_cast<std::uint8_t>(cmd & 0xFF);
    reply[4] = static_cast<std::uint8_t>(cmd >> 8);
    if (cmd == kReadId) std::copy(identifier_.begin(), identifier_.end(), reply.begin() + 9);
    pending_ = reply;
    havePending_ = true;
    readsUntilEcho_ = faults.echoOnRead > 0 ? faults.echoOnRead - 1 : 0;
}

std::vector<std::uint8_t> NeldDevice::ReassembledImage() const
{
    std::vector<std::uint8_t> image(kImageHeaderSize, 0);
    std::copy(header_.begin(), header_.end(), image.begin());
    for (const ReceivedRecord& record : records_) {
        image.push_back(record.flags);
        image.push_back(record.param1);
        image.push_back(record.param2);
        image.insert(image.end(), record.data.begin(), record.data.end());
    }
    return image;
}

}  // namespace sim
