// The device protocol module: packets and commands, the packet channel and
// its lookup of the target device, and transactions.
#pragma once

#include "protocol/channel.h"
#include "protocol/channel_observer.h"
#include "protocol/packet.h"
#include "protocol/target_device.h"
#include "protocol/transaction.h"
