#include "protocol/channel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "hid/collision_wait.h"
#include "platform/backend.h"

namespace {

// A look whether a device is reserved (neld list, a wait) holds it for an
// instant, a run for its whole length: a busy answer is tried again as
// briefly as a refused open.
HANDLE Reserve(const std::string& path, DWORD& holder)
{
    return WaitOutCollision(ERROR_BUSY, [&] { return platform::ReserveDevice(path.c_str(), &holder); });
}

}  // namespace

// Gives back a reservation still held if the channel goes away during a run.
Channel::~Channel() { EndRun(); }

void Channel::AddObserver(ChannelObserver& observer) { observers_.push_back(&observer); }

void Channel::RemoveObserver(ChannelObserver& observer)
{
    // Drops every entry for the observer, even if it was added twice.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

void Channel::NotifyNoEcho(std::uint16_t seq, unsigned reads) const
{
    for (ChannelObserver* observer : observers_) observer->OnNoEcho(seq, reads);
}

bool Channel::BeginRun()
{
    if (run_.underWay) return false;
    run_.underWay = true;
    return true;
}

void Channel::EndRun()
{
    if (run_.reservation != INVALID_HANDLE_VALUE) platform::ReleaseDevice(run_.reservation);
    run_ = Run{};
}

Candidate Channel::PinTarget(const std::string& path, PassedOver& passed)
{
    if (!run_.underWay) return Candidate::Take;
    if (!run_.pinned.empty()) {
        if (path == run_.pinned) return Candidate::Take;
        passed.otherDevice = true;
        return Candidate::PassOver;
    }
    DWORD holder = 0;
    const HANDLE reservation = Reserve(path, holder);
    if (reservation != INVALID_HANDLE_VALUE) {
        run_.reservation = reservation;
        run_.pinned = path;
        return Candidate::Take;
    }
    const DWORD error = platform::GetLastError();
    if (error != ERROR_BUSY) {
        passed.refusedPath = path;
        passed.refusal = error;
        return Candidate::Stop;
    }
    if (passed.busyPath.empty()) {
        passed.busyPath = path;
        passed.holder = holder;
    }
    return Candidate::PassOver;
}

std::uint16_t Channel::NextSequenceNumber()
{
    std::uint16_t& counter = *packets_.sequenceCounter;
    ++counter;
    if (counter == 0) counter = 1;
    return counter;
}

bool Channel::FindTargetDevice()
{
    return FindTarget([](const std::string&) { return Candidate::Take; });
}

bool Channel::FindTarget(const std::function<Candidate(const std::string& path)>& judge)
{
    lastWalked_ = 0;
    if (library_ == nullptr) return false;
    // A lookup for a named path reads no other identity: the library lists
    // it alone, so the walk needs no check of its own.
    const ScopedListing limit(*library_, restriction_);
    // The bound counts every interface walked, listed or not; Select ends the
    // walk once it runs out of listed paths, after one fresh enumeration.
    const std::int32_t bound = library_->Enumerate();
    lastWalked_ = bound;
    for (std::int32_t index = 0; index < bound; ++index) {
        if (!library_->Select(static_cast<std::uint32_t>(index))) return false;
        if (!platform::IsNeldDevice(library_->CurrentPath(), library_->CurrentName())) continue;
        switch (judge(library_->CurrentPath())) {
        case Candidate::Take: return true;
        case Candidate::PassOver: break;
        case Candidate::Stop: return false;
        }
    }
    return false;
}

// Finds the target and holds the run to it. Fills the parts of `event` that
// say why no report could be made.
bool Channel::LocateTarget(ChannelReport& event)
{
    PassedOver passed;
    if (FindTarget([this, &passed](const std::string& path) { return PinTarget(path, passed); })) {
        event.path = library_->CurrentPath();
        return true;
    }
    if (passed.refusal != ERROR_SUCCESS) {
        event.outcome = ReportOutcome::Unreserved;
        event.path = passed.refusedPath;
        event.error = passed.refusal;
        event.errorText = platform::ErrorText(event.error);
    } else if (passed.otherDevice) {
        event.outcome = ReportOutcome::PinnedGone;
        event.path = run_.pinned;
    } else if (!passed.busyPath.empty()) {
        event.outcome = ReportOutcome::Busy;
        event.path = passed.busyPath;
        event.holder = passed.holder;
    } else {
        event.outcome = ReportOutcome::NoDevice;
    }
    return false;
}

// The library still holds what the failed lookup saw.
void Channel::DescribeLookup(ChannelReport& event) const
{
    event.walked = lastWalked_;
    event.soughtPath = restriction_;
    if (library_ == nullptr) return;
    const auto& identities = library_->IdentityByPath();
    const auto& errors = library_->OpenErrors();
    for (const std::string& path : library_->DevicePaths()) {
        const auto error = errors.find(path);
        event.listed.push_back(
            {path, identities.at(path), error != errors.end() ? error->second : static_cast<DWORD>(ERROR_SUCCESS)});
    }
}

// Tells the observers what became of one report.
void Channel::Notify(ChannelReport& event, const DataUSB_t& packet, bool located, std::uint8_t moved) const
{
    event.report[0] = REPORT_ID;
    std::memcpy(event.report + 1, &packet, PACKET_SIZE);
    if (located && !moved) {
        event.outcome = library_->FailedStage() == ReportStage::Open ? ReportOutcome::OpenRefused
                                                                     : ReportOutcome::Refused;
        event.error = platform::GetLastError();
        event.errorText = platform::ErrorText(event.error);
    } else if (event.outcome == ReportOutcome::NoDevice) {
        DescribeLookup(event);
    }
    for (ChannelObserver* observer : observers_) observer->OnReport(event);
}

// One report to the target, told to the observers afterwards; the telling
// costs nothing unobserved.
template <typename MoveReport>
std::uint8_t Channel::Exchange(ReportDirection direction, const DataUSB_t& packet, MoveReport move)
{
    ChannelReport event;
    event.direction = direction;
    const bool located = LocateTarget(event);
    const std::uint8_t moved = located ? move() : 0;
    if (!observers_.empty()) Notify(event, packet, located, moved);
    return moved;
}

std::uint8_t Channel::SendPacket(const DataUSB_t& packet)
{
    return Exchange(ReportDirection::Set, packet, [this, &packet] { return library_->SetFeatureReport(packet); });
}

std::uint8_t Channel::ReadPacket(DataUSB_t& packet)
{
    return Exchange(ReportDirection::Get, packet, [this, &packet] { return library_->GetFeatureReport(packet); });
}

std::uint8_t Channel::Transaction(std::uint16_t cmd, std::uint16_t seq, DataUSB_t& out, DataUSB_t& in)
{
    const DeviceRun run(*this);
    StampCommand(out, cmd, seq);
    if (!SendPacket(out)) return 0;
    return WaitReply(seq, in);
}

// At most REPLY_MAX_READS reads, each after a REPLY_POLL_INTERVAL_MS sleep.
std::uint8_t Channel::WaitReply(std::uint16_t seq, DataUSB_t& in)
{
    for (std::uint16_t reads = 0; reads < REPLY_MAX_READS;) {
        platform::Sleep(REPLY_POLL_INTERVAL_MS);
        if (!ReadPacket(in)) return 0;
        ++reads;
        if (EchoOf(in) == seq) return 1;
    }
    NotifyNoEcho(seq, REPLY_MAX_READS);
    return 0;
}

// The old path is copied before it is overwritten, so nested scopes must end in reverse order.
ScopedTargetRestriction::ScopedTargetRestriction(Channel& channel, const std::string& path)
    : channel_(channel), previous_(channel.Restriction())
{
    channel_.RestrictTo(path);
}

ScopedTargetRestriction::~ScopedTargetRestriction() { channel_.RestrictTo(previous_); }

ScopedChannelObserver::ScopedChannelObserver(ChannelObserver& observer, Channel& channel)
    : observer_(observer), channel_(channel)
{
    channel_.AddObserver(observer_);
}

ScopedChannelObserver::~ScopedChannelObserver() { channel_.RemoveObserver(observer_); }
