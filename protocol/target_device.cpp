#include "protocol/target_device.h"

#include <cstring>
#include <string>

#include "protocol/channel_observer.h"
#include "protocol/device_run.h"

namespace {
NeldHidLibrary* library = nullptr;
std::string restrictedPath;
std::int32_t lastWalked = 0;  // what the latest lookup walked, to explain a failed one

// Finds the target and holds the run to it. Fills the parts of `event` that
// say why no report could be made.
bool LocateTarget(ChannelReport& event)
{
    if (!FindTargetDevice()) {
        event.outcome = ReportOutcome::NoDevice;
        return false;
    }
    event.path = library->CurrentPath();
    switch (PinTarget(event.path, &event.holder)) {
    case PinResult::Pinned: return true;
    case PinResult::Busy: event.outcome = ReportOutcome::Busy; break;
    case PinResult::Unreserved:
        event.outcome = ReportOutcome::Unreserved;
        event.error = platform::GetLastError();
        event.errorText = platform::ErrorText(event.error);
        break;
    case PinResult::OtherDevice:
        event.outcome = ReportOutcome::PinnedGone;
        event.path = PinnedPath();
        break;
    }
    return false;
}

// The library still holds what the failed lookup saw.
void DescribeLookup(ChannelReport& event)
{
    event.walked = lastWalked;
    event.soughtPath = restrictedPath;
    if (library == nullptr) return;
    const auto& identities = library->IdentityByPath();
    const auto& errors = library->OpenErrors();
    for (const std::string& path : library->DevicePaths()) {
        const auto error = errors.find(path);
        event.listed.push_back(
            {path, identities.at(path), error != errors.end() ? error->second : static_cast<DWORD>(ERROR_SUCCESS)});
    }
}

// Tells the observers what became of one report; costs nothing unobserved.
void Notify(ChannelReport& event, const DataUSB_t& packet, bool located, std::uint8_t moved)
{
    event.report[0] = REPORT_ID;
    std::memcpy(event.report + 1, &packet, PACKET_SIZE);
    if (located && !moved) {
        event.outcome = library->FailedStage() == ReportStage::Open ? ReportOutcome::OpenRefused
                                                                    : ReportOutcome::Refused;
        event.error = platform::GetLastError();
        event.errorText = platform::ErrorText(event.error);
    } else if (event.outcome == ReportOutcome::NoDevice) {
        DescribeLookup(event);
    }
    NotifyReport(event);
}

// One report to the target, told to the observers afterwards.
template <typename MoveReport>
std::uint8_t Exchange(ReportDirection direction, const DataUSB_t& packet, MoveReport move)
{
    ChannelReport event;
    event.direction = direction;
    const bool located = LocateTarget(event);
    const std::uint8_t moved = located ? move() : 0;
    if (ChannelObserved()) Notify(event, packet, located, moved);
    return moved;
}

// A lookup for a named path reads no other identity; later enumerations (a
// listing) read them all again.
class IdentityReadsLimit {
public:
    IdentityReadsLimit(NeldHidLibrary& limited, const std::string& path) : limited_(limited)
    {
        limited_.LimitIdentityReadsTo(path);
    }
    ~IdentityReadsLimit() { limited_.LimitIdentityReadsTo({}); }
    IdentityReadsLimit(const IdentityReadsLimit&) = delete;
    IdentityReadsLimit& operator=(const IdentityReadsLimit&) = delete;

private:
    NeldHidLibrary& limited_;
};

}  // namespace

void BindLibrary(NeldHidLibrary* bound) { library = bound; }
NeldHidLibrary* BoundLibrary() { return library; }
void RestrictTargetTo(const std::string& path) { restrictedPath = path; }

ScopedTargetRestriction::ScopedTargetRestriction(const std::string& path) : previous_(restrictedPath)
{
    restrictedPath = path;
}

ScopedTargetRestriction::~ScopedTargetRestriction() { restrictedPath = previous_; }

bool FindTargetDevice()
{
    lastWalked = 0;
    if (library == nullptr) return false;
    const IdentityReadsLimit limit(*library, restrictedPath);
    // The bound counts every interface walked, listed or not; Select ends the
    // walk once it runs out of listed paths, after one fresh enumeration.
    const std::int32_t bound = library->Enumerate();
    lastWalked = bound;
    for (std::int32_t index = 0; index < bound; ++index) {
        if (!library->Select(static_cast<std::uint32_t>(index))) return false;
        if (!restrictedPath.empty() && library->CurrentPath() != restrictedPath) continue;
        if (library->CurrentName() == ExpectedIdentity) return true;
    }
    return false;
}

std::uint8_t SendPacket(const DataUSB_t& packet)
{
    return Exchange(ReportDirection::Set, packet, [&packet] { return library->SetFeatureReport(packet); });
}

std::uint8_t ReadPacket(DataUSB_t& packet)
{
    return Exchange(ReportDirection::Get, packet, [&packet] { return library->GetFeatureReport(packet); });
}
