// The device protocol module: packets and commands, the packet channel and
// its lookup of the target device, and the default channel's free forms.
#pragma once

#include "protocol/channel.h"
#include "protocol/channel_observer.h"
#include "protocol/default_channel.h"
#include "protocol/packet.h"
