/*
 * Keeps one process-wide observer list and passes events to it in order of registration.
 */
#include "protocol/channel_observer.h"

#include <algorithm>

namespace {
std::vector<ChannelObserver*>& Observers()
{
    // Built on first use, so a scope made during static initialisation finds it ready.
    static std::vector<ChannelObserver*> observers;
    return observers;
}
}  // namespace

ScopedChannelObserver::ScopedChannelObserver(ChannelObserver& observer) : observer_(observer)
{
    Observers().push_back(&observer_);
}

ScopedChannelObserver::~ScopedChannelObserver()
{
    auto& observers = Observers();
    observers.erase(std::remove(observers.begin(), observers.end(), &observer_), observers.end());
}

bool ChannelObserved() { return !Observers().empty(); }

void NotifyReport(const ChannelReport& event)
{
    // An observer must not register or end a scope from inside this call, as that would invalidate
    // the loop's iterators.
    for (ChannelObserver* observer : Observers()) observer->OnReport(event);
}

void NotifyNoEcho(std::uint16_t seq, unsigned reads)
{
    for (ChannelObserver* observer : Observers()) observer->OnNoEcho(seq, reads);
}
