// The device protocol module: packets and commands, transactions, and the
// lookup of the target device.
#pragma once

#include "protocol/packet.h"
#include "protocol/target_device.h"
#include "protocol/transaction.h"
