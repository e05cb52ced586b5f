// What the observers of a packet channel are told: every report SendPacket
// and ReadPacket move or fail to move, and every reply wait that ran out, so
// that a trace and the reason for a failure come from one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "protocol/packet.h"

enum class ReportDirection : std::uint8_t { Set, Get };

enum class ReportOutcome : std::uint8_t {
    Moved,        // the report went out, or came back
    NoDevice,     // no listed interface had the expected identity
    Busy,         // another process of ours has reserved the device
    Unreserved,   // the system refused the device's reservation
    PinnedGone,   // the lookup found another device than the run's own
    OpenRefused,  // the device was found but could not be opened
    Refused,      // the system refused the report itself
};

// One interface the lookup listed, with what became of its identity read.
struct ListedInterface {
    std::string path;
    std::string identity;
    DWORD openError = ERROR_SUCCESS;  // why its open failed, where it did
};

struct ChannelReport {
    ReportDirection direction = ReportDirection::Set;
    ReportOutcome outcome = ReportOutcome::Moved;
    // The report as sent, or as read: report ID first. For a failed read it
    // holds the report ID and the packet as it stayed.
    std::uint8_t report[REPORT_SIZE] = {};
    std::string path;  // the device the report was for, where one was found
    DWORD error = ERROR_SUCCESS;  // OpenRefused, Refused, Unreserved: the system's reason
    std::string errorText;
    DWORD holder = 0;  // Busy: the holding process, 0 when unknown
    // NoDevice: what the lookup saw.
    std::int32_t walked = 0;
    std::vector<ListedInterface> listed;
    std::string soughtPath;  // the one path the lookup looked for; empty for any
};

class ChannelObserver {
public:
    virtual ~ChannelObserver() = default;
    virtual void OnReport(const ChannelReport& event) = 0;
    // A reply wait passed `reads` reads without the echo of `seq`.
    virtual void OnNoEcho(std::uint16_t /*seq*/, unsigned /*reads*/) {}
};
