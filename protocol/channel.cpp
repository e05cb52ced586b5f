/*
 * Keeps a channel's observer list, and the scopes that change a channel and undo it on leaving.
 * Observers are held as bare pointers, so each must stay alive until removed. A scope must end
 * before its channel does.
 */
#include "protocol/channel.h"

#include <algorithm>

Channel& DefaultChannel()
{
    static Channel channel;
    return channel;
}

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
