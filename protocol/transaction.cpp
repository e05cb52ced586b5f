/*
 * Numbers requests and carries out one exchange: stamp, send once, then poll until a reply echoes
 * the number.
 */
#include "protocol/transaction.h"

#include "platform/backend.h"
#include "protocol/channel.h"

std::uint16_t sequenceCounter = 1;

std::uint16_t NextSequenceNumber()
{
    ++sequenceCounter;
    // Wraps from 65535 to 1, leaving out 0, which a still zeroed reply packet would appear to
    // echo.
    if (sequenceCounter == 0) sequenceCounter = 1;
    return sequenceCounter;
}

std::uint8_t Channel::Transaction(std::uint16_t cmd, std::uint16_t seq, DataUSB_t& out, DataUSB_t& in)
{
    // Lives until the return, so the send and all its reads stay on one device.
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
        // A failed read ends the wait at once, without the no-echo notice.
        if (!ReadPacket(in)) return 0;
        ++reads;
        // A reply with another number is passed over and overwritten by the next read.
        if (EchoOf(in) == seq) return 1;
    }
    NotifyNoEcho(seq, REPLY_MAX_READS);
    return 0;
}

std::uint8_t Transaction(std::uint16_t cmd, std::uint16_t seq, DataUSB_t& out, DataUSB_t& in)
{
    return DefaultChannel().Transaction(cmd, seq, out, in);
}
