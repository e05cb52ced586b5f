// The device protocol module: packets and commands, transactions, and the
// lookup of the target device.
#pragma once

#include "protocol/channel_observer.h"
#include "protocol/device_run.h"
#include "protocol/packet.h"
#include "protocol/target_device.h"
#include "protocol/transaction.h"
